// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackDiagnosis.h"

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

// Every sentence about this computer is built as cannotPlay, then the reason and remedy, then
// elsewhere, so it reads "This computer can't play Spotify: <reason>. <remedy>, or play on another
// device."
const QString cannotPlay = u"This computer can't play Spotify: "_s;
const QString elsewhere = u", or play on another device."_s;

QString codecs(const QString &missing)
{
    return cannotPlay + u"its web engine can't play "_s + missing
        + u". Install a Qt WebEngine built with its proprietary codecs"_s + elsewhere;
}

QString noWidevine()
{
    return cannotPlay + u"no Widevine module was found. Install Chrome or Chromium once"_s + elsewhere;
}

QString refusedWidevine()
{
    return cannotPlay + u"its web engine refused the Widevine module. Update Chrome or Chromium"_s + elsewhere;
}

QString notPremium()
{
    return u"Spotify plays here only for Premium accounts, and this one isn't Premium. "
           u"Upgrade it to Premium, then press Play again."_s;
}

// Comparing the optional with true picks the "refused" sentence only when a module is known to be
// found; a module known missing, or not looked for yet, gives the "no module found" sentence.
QString widevineSentence(const PlaybackChecks &checks)
{
    return checks.widevineFound == true ? refusedWidevine() : noWidevine();
}

// An unchecked value reads "not checked yet" whatever the yes and no words are.
QString yesNo(std::optional<bool> value, const QString &yes, const QString &no)
{
    if (!value)
        return u"not checked yet"_s;
    return *value ? yes : no;
}

} // namespace

// The checks are tried in a fixed order and only the first missing piece is reported: AAC, Media
// Source Extensions and Widevine only for Spotify's own player, then Premium for either player,
// and only then the reported failure. Comparing an optional with false holds only when the check
// ran and failed, so a check not yet made never yields a sentence; with aac unknown and
// mediaSource false, the Media Source Extensions sentence comes back.
std::optional<QString> playbackDiagnosis(const PlaybackChecks &checks, PlayerFailure failure)
{
    if (checks.realPlayer && checks.aac == false)
        return codecs(u"AAC audio"_s);
    if (checks.realPlayer && checks.mediaSource == false)
        return codecs(u"AAC through Media Source Extensions"_s);
    if (checks.realPlayer && checks.widevineAccepted == false)
        return widevineSentence(checks);
    if (checks.premium == false)
        return notPremium();
    switch (failure) {
    case PlayerFailure::none:
        return std::nullopt;
    case PlayerFailure::initialisation:
        // Spotify's player gives no reason when it cannot start; a missing or refused
        // Widevine module is the usual one.
        if (checks.widevineAccepted == false || checks.widevineFound == false)
            return widevineSentence(checks);
        // Reached when neither Widevine check is known to have failed.
        return cannotPlay + u"Spotify's player would not start. Start Velloran again"_s + elsewhere;
    case PlayerFailure::account:
        return notPremium();
    case PlayerFailure::scriptUnreachable:
        return u"This computer can't reach Spotify's player: its script did not load. "
               u"Check the internet connection and press Play again, or play on another device."_s;
    case PlayerFailure::timedOut:
        return u"The player didn't connect to Spotify within "_s + QString::number(playerReadySeconds)
            + u" seconds. Check the internet connection and press Play again, or play on another device."_s;
    }
    // Only reachable for a value outside the enumerators, since each case returns.
    return std::nullopt;
}

QList<CheckLine> playbackCheckLines(const PlaybackChecks &checks)
{
    // passed counts an unknown check as failed; known lets the dialog tell a failed check from one
    // not yet made.
    const auto line = [](QString name, std::optional<bool> value, QString yes, QString no) {
        return CheckLine{std::move(name), yesNo(value, yes, no), value.value_or(false), value.has_value()};
    };
    QList<CheckLine> lines{
        line(u"AAC audio"_s, checks.aac, u"plays"_s, u"not supported by the web engine"_s),
        line(u"Media Source Extensions"_s, checks.mediaSource, u"available, with AAC"_s,
             u"not available for AAC"_s),
        line(u"Widevine module"_s, checks.widevineFound, u"found"_s, u"not found"_s),
        line(u"Widevine in the web engine"_s, checks.widevineAccepted, u"accepted"_s, u"not offered"_s),
        line(u"Spotify Premium"_s, checks.premium, u"yes"_s, u"no"_s),
    };
    // Indices 0 to 3 are the AAC, Media Source Extensions and two Widevine lines in the order
    // built above, so reordering that list changes which lines this marks.
    if (!checks.realPlayer) {
        // The demo's stand-in plays without these; their lines are for information only.
        for (const qsizetype i : {0, 1, 2, 3}) {
            lines[i].result += u" (the demo's player needs none)"_s;
            lines[i].passed = true;
        }
    }
    // The negation tests only whether the optional is empty, so this text replaces "not checked
    // yet" when Premium is unknown; a known "no" keeps its result, and passed and known both stay
    // false.
    if (!checks.premium)
        lines[4].result = u"not known: Spotify says so at each login"_s;
    return lines;
}

} // namespace velloran
