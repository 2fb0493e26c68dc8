// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/SleeveBackRules.h"

#include "playback/Turntable.h"

namespace velloran::sleeveback {

using namespace Qt::StringLiterals;

Face face(bool showingLibrary, bool hasRecord)
{
    // With a record on the deck, showingLibrary picks the chooser or the record; without one, both
    // values give the chooser.
    return showingLibrary || !hasRecord ? Face::chooser : Face::record;
}

Escape escape(bool showingLibrary, bool hasRecord)
{
    // Escape returns to the record only from the chooser with a record to return to; from the
    // record face, or from a chooser over an empty deck, it closes.
    return showingLibrary && hasRecord ? Escape::showRecord : Escape::close;
}

QString factsLine(const Record &record, bool at45)
{
    // Any kind other than playlist is printed as LP.
    QStringList parts{record.kind == Record::Kind::playlist ? u"PLAYLIST"_s : u"LP"_s};
    // An absent or empty year adds no part, so an undated LP reads "LP · 33⅓" with no empty slot
    // between separators.
    if (record.year && !record.year->isEmpty())
        parts.append(*record.year);
    parts.append(at45 ? u"45"_s : u"33\u2153"_s);
    return parts.join(u" · "_s);
}

QList<Pill> pills(const Turntable &turntable)
{
    QList<Pill> result;
    const std::optional<Record> &record = turntable.record();
    if (!record)
        return result;
    const bool onPlatter = turntable.place() == Turntable::Place::platter;
    // Lift the needle is offered only when the record is on the platter, its face-up side is the
    // controller's current one and the controller is active; in every other case the first pill
    // puts it on.
    if (onPlatter && turntable.isOnCurrentSide() && turntable.controller().isActive())
        result.append({u"Lift the needle"_s, true, Pill::Action::liftNeedle, 0});
    else
        result.append({u"Put it on"_s, true, Pill::Action::putItOn, 0});
    // A flip pill needs two or more sides and only ever targets side A or B: face up 0 gives side
    // 1 ("Flip to side B"), any other face up gives side 0.
    if (record->sides.size() >= 2) {
        const bool aUp = turntable.faceUp() == 0;
        result.append({u"Flip to side "_s + (aUp ? u"B"_s : u"A"_s), false, Pill::Action::flip, aUp ? 1 : 0});
    }
    if (onPlatter)
        result.append({u"Back in sleeve"_s, false, Pill::Action::backInSleeve, 0});
    return result;
}

std::optional<SideOverNotice> sideOverNotice(const Record &record, std::optional<qint64> sideOver)
{
    // No notice for a missing side or one outside 0 to the side count minus one.
    if (!sideOver || *sideOver < 0 || *sideOver >= record.sides.size())
        return std::nullopt;
    const qint64 s = *sideOver;
    const QString text = u"Side "_s + Side::letter(s) + u" is over."_s;
    // A following side is offered as the flip; after the last side the button goes back to A. On a
    // two-sided record, side 0 over gives "Flip it" to 1, side 1 over gives "Play side A" to 0.
    if (s + 1 < record.sides.size())
        return SideOverNotice{text, u"Flip it"_s, s + 1};
    return SideOverNotice{text, u"Play side A"_s, 0};
}

bool isCurrentTrack(const PlaybackController &controller, const QString &recordID, qint64 side, qint64 track)
{
    using Status = PlaybackController::Status;
    const std::optional<Record> &record = controller.record();
    // Each condition must hold, so a controller holding no record never has a current track.
    return record && record->id == recordID && controller.sideIndex() == side && controller.trackIndex() == track
        && controller.status() != Status::idle && controller.status() != Status::sideEnded;
}

QString sideHeading(const Side &side)
{
    return u"SIDE "_s + side.letter();
}

QString sentenceCase(const QString &printed)
{
    // Returned unchanged when it has a lowercase letter (differs from its upper case) or no cased
    // letter at all (equals its lower case), such as digits only.
    if (printed != printed.toUpper() || printed == printed.toLower())
        return printed;
    QString said;
    said.reserve(printed.size());
    qsizetype wordStart = 0;
    // A word is a run of letters from wordStart to end; longer than two letters it is lowered,
    // otherwise copied as printed.
    const auto endWord = [&](qsizetype end) {
        const QString word = printed.mid(wordStart, end - wordStart);
        said += word.size() > 2 ? word.toLower() : word;
    };
    // Each non-letter closes the word before it and is copied through, so spaces and punctuation
    // keep their places; consecutive non-letters make empty words, which append nothing.
    for (qsizetype i = 0; i < printed.size(); ++i) {
        if (printed[i].isLetter())
            continue;
        endWord(i);
        said += printed[i];
        wordStart = i + 1;
    }
    // The last word has no non-letter after it, so it is closed here.
    endWord(printed.size());
    // Only the first letter of the whole text is raised: "YOUR RECORDS" becomes "your records",
    // then "Your records".
    for (QChar &c : said) {
        if (c.isLetter()) {
            c = c.toUpper();
            break;
        }
    }
    return said;
}

QString trackRowName(qint64 index, const Track &track, bool withArtist)
{
    const QString by = withArtist && !track.artist.isEmpty() ? u" by "_s + track.artist : QString();
    // index is zero-based and shown one-based: index 2 for "Glass" whose duration text is 2:45
    // gives "3. Glass, 2:45".
    return u"%1. %2%3, %4"_s.arg(index + 1).arg(track.title, by, durationText(track.durationMs));
}

QString chooserRowName(const ShelfEntry &entry, bool onDeck)
{
    // Parts go in the order title, artist, deck note: "Title by Artist, on the deck"; an empty
    // artist drops the "by" part.
    QString name = entry.title;
    if (!entry.artist.isEmpty())
        name += u" by "_s + entry.artist;
    if (onDeck)
        name += u", on the deck"_s;
    return name;
}

} // namespace velloran::sleeveback
