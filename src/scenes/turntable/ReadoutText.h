// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"

#include <QList>
#include <QString>

namespace velloran {

class Turntable;

// One run of the readout's line; emphasised runs are brighter and heavier. A notice (why a
// side does not play, and what to do) is shown whole, over as many lines as it needs, with
// the runs after it on a line of their own.
struct ReadoutRun {
    QString text;
    bool emphasised = false;
    bool notice = false;

    bool operator==(const ReadoutRun &) const = default;
};

// The readout's line for the deck at an instant: the record in its sleeve, the side and
// track playing with its time and state (or, when it would not start, why), or the side that
// is up. Empty without a record.
QList<ReadoutRun> readoutRuns(const Turntable &turntable, Instant at);

// "MM:SS" of a position, negative positions as zero.
QString readoutTime(qint64 ms);

// The runs as one plain string.
QString plainText(const QList<ReadoutRun> &runs);

} // namespace velloran
