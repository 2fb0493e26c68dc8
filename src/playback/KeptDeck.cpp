// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/KeptDeck.h"

#include "core/TimePassed.h"
#include "playback/PlaybackController.h"


using namespace Qt::StringLiterals;

namespace velloran {

std::optional<KeptDeck> KeptDeck::read(const QSettings &settings)
{
    // All four keys must read well: a non-empty id, integer side and position that are not
    // negative, and a kind of "album" or "playlist". Otherwise nothing is resumed, so a partial or
    // damaged entry is ignored.
    const QString id = settings.value(recordKey).toString();
    const QString kind = settings.value(kindKey).toString();
    bool sideRead = false;
    bool positionRead = false;
    const qint64 side = settings.value(sideKey).toLongLong(&sideRead);
    const qint64 position = settings.value(positionKey).toLongLong(&positionRead);
    if (id.isEmpty() || !sideRead || !positionRead || side < 0 || position < 0)
        return std::nullopt;
    if (kind == "album"_L1)
        return KeptDeck{LibraryItem::album(id), side, position};
    if (kind == "playlist"_L1)
        return KeptDeck{LibraryItem::playlist(id), side, position};
    return std::nullopt;
}

void KeptDeck::write(QSettings &settings) const
{
    settings.setValue(recordKey, item.id);
    // Any kind other than album is stored as "playlist".
    settings.setValue(kindKey, item.kind == LibraryItem::Kind::album ? u"album"_s : u"playlist"_s);
    settings.setValue(sideKey, side);
    settings.setValue(positionKey, sideMs);
}

void KeptDeck::forget(QSettings &settings)
{
    // All four keys are removed, so the next read returns nothing.
    for (const QString &key : {recordKey, kindKey, sideKey, positionKey})
        settings.remove(key);
}

std::optional<ResumePoint> resumePoint(const KeptDeck &kept, const Record &record)
{
    Q_ASSERT(kept.side >= 0 && kept.sideMs >= 0);   // `read` refuses a negative place
    const qsizetype sides = record.sides.size();
    // A record without sides has no place to resume.
    if (sides == 0)
        return std::nullopt;
    // A kept side past the record's sides starts over at the first side.
    if (kept.side >= sides)
        return ResumePoint{0, 0};
    const Side &side = record.sides[kept.side];
    if (kept.sideMs < side.durationMs)
        return ResumePoint{kept.side, kept.sideMs};
    // A position at or past the side's end moves to the start of the next side, wrapping around.
    // For example, with 2 sides, side 1 at its end resumes at side 0, position 0.
    return ResumePoint{(kept.side + 1) % sides, 0};
}

DeckKeeper::DeckKeeper(PlaybackController &controller, Clock &clock, QSettings &settings, QObject *parent)
    : QObject(parent), m_controller(controller), m_clock(clock), m_settings(settings)
{
    // A record arriving or changing writes the place at once, and a cleared deck erases what was
    // kept.
    connect(&controller, &PlaybackController::recordChanged, this, [this](const std::optional<Record> &record) {
        // The deck was cleared (a logout): nothing is resumed at the next start.
        if (!record)
            KeptDeck::forget(m_settings);
        else
            keep();
    });
    connect(&controller, &PlaybackController::sideIndexChanged, this, &DeckKeeper::keep);
    connect(&controller, &PlaybackController::statusChanged, this, &DeckKeeper::followStatus);
    connect(&controller, &PlaybackController::positionAnchored, this, [this] {
        // A seek while paused moves the place kept; while playing the next interval keeps it.
        if (m_controller.status() == PlaybackController::Status::paused)
            keep();
    });
    // This is called at construction, so a controller that is already playing starts the periodic
    // keeping.
    followStatus();
}

DeckKeeper::~DeckKeeper()
{
    // Bumping the token means a waiting interval sees a stale token and stops. The final keep
    // saves the place as the keeper goes away.
    ++m_playingToken;
    keep();
}

void DeckKeeper::keep()
{
    // Without a record nothing is written: a deck kept from before stays until the controller
    // has a record of its own, or forgets one.
    const std::optional<Record> &record = m_controller.record();
    if (!record)
        return;
    // The record's item, the side index and the position within the side are written.
    KeptDeck{LibraryItem::of(*record), m_controller.sideIndex(), m_controller.sidePosition()}.write(m_settings);
}

void DeckKeeper::followStatus()
{
    // Each status change makes a new token. A keeping loop started for an earlier playing status
    // stops at its next tick, so only one loop runs after a pause and a play.
    const quint64 token = ++m_playingToken;
    if (m_controller.status() == PlaybackController::Status::playing)
        keepWhilePlaying(token);
    else if (m_controller.record())
        keep();
}

void DeckKeeper::keepWhilePlaying(quint64 token)
{
    // The callback waits playingIntervalSeconds on the clock. If the wait reports false, or the
    // token has moved on, the chain ends; otherwise it keeps and waits again, writing the place
    // once per interval while playing.
    QCoro::connect(secondsPassed(m_clock, playingIntervalSeconds), this, [this, token](bool passed) {
        if (!passed || m_playingToken != token)
            return;
        keep();
        keepWhilePlaying(token);
    });
}

} // namespace velloran
