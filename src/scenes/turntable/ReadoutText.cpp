// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/ReadoutText.h"

#include "playback/Turntable.h"

#include <algorithm>

namespace velloran {

using namespace Qt::StringLiterals;

// Minutes are not wrapped at 60: 125400 ms gives 02:05 and 3725000 ms gives 62:05, while negative
// input reads 00:00.
QString readoutTime(qint64 ms)
{
    const qint64 clamped = std::max<qint64>(ms, 0);
    return u"%1:%2"_s.arg(clamped / 60000, 2, 10, QLatin1Char('0')).arg((clamped / 1000) % 60, 2, 10, QLatin1Char('0'));
}

QList<ReadoutRun> readoutRuns(const Turntable &turntable, Instant at)
{
    using Status = PlaybackController::Status;
    const std::optional<Record> &record = turntable.record();
    if (!record)
        return {};
    if (turntable.place() != Turntable::Place::platter)
        return {{record->title, true}, {u" · in its sleeve"_s, false}};

    const PlaybackController &controller = turntable.controller();
    const Side *side = controller.currentSide();
    const Track *track = controller.currentTrack();
    // The track line needs the arm on the side being played and both a side and a track from the
    // controller; otherwise it falls to the side-up line below.
    if (turntable.isOnCurrentSide() && side && track) {
        const QString where = u"Side "_s + side->letter() + u" · "_s + QString::number(controller.trackIndex() + 1)
            + u". "_s + track->title;
        // A side that would not start says why first, so that no long title elides the reason.
        const bool held = controller.status() == Status::paused || controller.status() == Status::idle;
        // While starting, playing or at the end of a side, any lastError is not shown.
        if (held && controller.lastError())
            return {{*controller.lastError(), true, true}, {u" · "_s + where, false}};
        QString suffix;
        switch (controller.status()) {
        case Status::starting:
        case Status::playing:
            break;
        case Status::paused:
            // Paused with the motor still turning reads needle up; paused with it off reads
            // stopped, like idle.
            suffix = turntable.motor() ? u" · needle up"_s : u" · stopped"_s;
            break;
        case Status::idle:
            suffix = u" · stopped"_s;
            break;
        case Status::sideEnded:
            suffix = u" · end of side"_s;
            break;
        }
        // E.g. side A, third track, 67 s in, ended: "Side A · ", "3. Title", " · 01:07 · end of
        // side"; trackIndex is zero-based.
        return {{u"Side "_s + side->letter() + u" · "_s, false},
                {QString::number(controller.trackIndex() + 1) + u". "_s + track->title, true},
                {u" · "_s + readoutTime(controller.trackPosition(at)) + suffix, false}};
    }

    const qint64 face = turntable.faceUp();
    // A face outside the record's sides falls back to the letter A.
    const QString letter = face >= 0 && face < record->sides.size() ? record->sides[face].letter() : u"A"_s;
    return {{u"Side "_s + letter + u" · "_s, false}, {record->title, true}};
}

QString plainText(const QList<ReadoutRun> &runs)
{
    QString text;
    for (const ReadoutRun &run : runs)
        text += run.text;
    return text;
}

} // namespace velloran
