// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackDiagnosis.h"

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Everything a computer with Spotify's player needs is there, and the account is Premium.
PlaybackChecks allThere()
{
    // realPlayer is left at its PlaybackChecks default here; only the demo cases below set it to
    // false.
    PlaybackChecks checks;
    checks.aac = true;
    checks.mediaSource = true;
    checks.widevineFound = true;
    checks.widevineAccepted = true;
    checks.premium = true;
    return checks;
}

// Each case starts from a machine where every check passes and changes only what it is about, so a
// failing case names one difference.
template<typename Change>
PlaybackChecks with(Change change)
{
    PlaybackChecks checks = allThere();
    change(checks);
    return checks;
}

// Shared because three different inputs are expected to give this same sentence: no module with no
// failure, no module when the player fails to initialise, and the demo's player made to fail in
// that way.
const QString noWidevine = u"This computer can't play Spotify: no Widevine module was found. "
                           u"Install Chrome or Chromium once, or play on another device."_s;

} // namespace

TEST(PlaybackDiagnosis, EachMissingPieceHasItsSentence)
{
    // A nullopt sentence means the diagnosis must stay silent; what labels the case in failure
    // output.
    struct Case {
        const char *what;
        PlaybackChecks checks;
        PlayerFailure failure;
        std::optional<QString> sentence;
    };
    const QString refused = u"This computer can't play Spotify: its web engine refused the Widevine module. "
                            u"Update Chrome or Chromium, or play on another device."_s;
    const QString premium = u"Spotify plays here only for Premium accounts, and this one isn't Premium. "
                            u"Upgrade it to Premium, then press Play again."_s;
    // The cases also fix precedence. A missing capability is named before any player failure (no
    // AAC plus timedOut still gives the AAC sentence). A module the web engine accepted but the
    // program did not find gives no sentence. An unknown premium plus an account failure is
    // reported as not Premium.
    const Case cases[] = {
        {"nothing missing", allThere(), PlayerFailure::none, std::nullopt},
        {"nothing known yet", PlaybackChecks{}, PlayerFailure::none, std::nullopt},
        {"no AAC", with([](auto &c) { c.aac = false; }), PlayerFailure::none,
         u"This computer can't play Spotify: its web engine can't play AAC audio. Install a Qt WebEngine built "
         u"with its proprietary codecs, or play on another device."_s},
        {"no Media Source Extensions", with([](auto &c) { c.mediaSource = false; }), PlayerFailure::none,
         u"This computer can't play Spotify: its web engine can't play AAC through Media Source Extensions. "
         u"Install a Qt WebEngine built with its proprietary codecs, or play on another device."_s},
        {"no Widevine module", with([](auto &c) { c.widevineFound = false, c.widevineAccepted = false; }),
         PlayerFailure::none, noWidevine},
        {"a module the web engine refused", with([](auto &c) { c.widevineAccepted = false; }), PlayerFailure::none,
         refused},
        {"the web engine found a module the program did not", with([](auto &c) { c.widevineFound = false; }),
         PlayerFailure::none, std::nullopt},
        {"not Premium, as the login said", with([](auto &c) { c.premium = false; }), PlayerFailure::none, premium},
        {"the player refused the account", with([](auto &c) { c.premium.reset(); }), PlayerFailure::account, premium},
        {"the player would not start without a module",
         with([](auto &c) { c.widevineFound = false, c.widevineAccepted.reset(); }), PlayerFailure::initialisation,
         noWidevine},
        {"the player would not start for no known reason", allThere(), PlayerFailure::initialisation,
         u"This computer can't play Spotify: Spotify's player would not start. Start Velloran again, or play on "
         u"another device."_s},
        {"the player's script did not load", allThere(), PlayerFailure::scriptUnreachable,
         u"This computer can't reach Spotify's player: its script did not load. Check the internet connection and "
         u"press Play again, or play on another device."_s},
        {"no answer in time", allThere(), PlayerFailure::timedOut,
         u"The player didn't connect to Spotify within 20 seconds. Check the internet connection and press Play "
         u"again, or play on another device."_s},
        {"what is missing here comes before a failure", with([](auto &c) { c.aac = false; }),
         PlayerFailure::timedOut,
         u"This computer can't play Spotify: its web engine can't play AAC audio. Install a Qt WebEngine built "
         u"with its proprietary codecs, or play on another device."_s},
        // The demo's stand-in needs neither codecs nor Widevine, unless it fails as Spotify's
        // player does without Widevine.
        {"the stand-in without Widevine plays", with([](auto &c) {
             // The comma operator runs all four assignments left to right. With realPlayer false,
             // missing codecs and module are not reported at all; only an initialisation failure
             // turns the missing module into noWidevine.
             c.realPlayer = false, c.aac = false, c.widevineFound = false, c.widevineAccepted = false;
         }),
         PlayerFailure::none, std::nullopt},
        {"the stand-in told to fail as on a computer without Widevine",
         with([](auto &c) { c.realPlayer = false, c.widevineFound = false; }), PlayerFailure::initialisation,
         noWidevine},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every case is checked even after one fails.
    for (const Case &c : cases) {
        const std::optional<QString> sentence = playbackDiagnosis(c.checks, c.failure);
        // value_or prints "(none)" when nullopt comes back, so a sentence that should have been
        // produced is still readable in the log.
        EXPECT_EQ(sentence, c.sentence) << c.what << ": " << sentence.value_or(u"(none)"_s).toStdString();
    }
}

TEST(PlaybackDiagnosis, TheListSaysEachResultAndWhatIsNotKnown)
{
    // Module neither found nor accepted, and premium unknown, as before the first login answer.
    PlaybackChecks checks = allThere();
    checks.widevineFound = false;
    checks.widevineAccepted = false;
    checks.premium.reset();
    const QList<CheckLine> lines = playbackCheckLines(checks);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], (CheckLine{u"AAC audio"_s, u"plays"_s, true, true}));
    EXPECT_EQ(lines[2], (CheckLine{u"Widevine module"_s, u"not found"_s, false, true}));
    // widevineAccepted false is worded as the module not being offered to the web engine.
    EXPECT_EQ(lines[3].result, u"not offered"_s);
    // An unknown premium is reported with known false rather than as a failure.
    EXPECT_FALSE(lines[4].known);
    EXPECT_EQ(lines[4].result, u"not known: Spotify says so at each login"_s);

    // With the demo's player the same missing module counts as fine: the third field becomes true
    // and the result says none is needed.
    checks.realPlayer = false;
    EXPECT_EQ(playbackCheckLines(checks)[2], (CheckLine{u"Widevine module"_s,
                                                        u"not found (the demo's player needs none)"_s, true, true}));
}
