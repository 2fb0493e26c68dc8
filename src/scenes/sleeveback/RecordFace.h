// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Record.h"
#include "scenes/sleeveback/SleeveBackRules.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace velloran {

class Turntable;

// The drawer's panel showing the back of the record on the deck: the way to the chooser, the
// facts, title and artist, the pills that work the deck, notices, the track list of every side
// and the end-of-side setting. Made anew whenever what it shows changes.
class RecordFace : public QWidget {
    Q_OBJECT

public:
    // Everything of the deck the face shows: a face made for an equal state looks the same, so
    // the panel need not make it anew (and a screen reader is not told of a face made in vain).
    struct State {
        Record record;
        bool at45 = false;
        bool pinned = false;
        QList<sleeveback::Pill> pills;
        std::optional<sleeveback::SideOverNotice> sideOver;
        std::optional<QString> error;
        // The side and track of the row marked playing.
        std::optional<std::pair<qint64, qint64>> current;
        bool autoFlip = false;

        bool operator==(const State &) const = default;
    };
    // The deck must hold a record.
    static State stateOf(const Turntable &turntable, bool pinned);

    // The deck must hold a record.
    RecordFace(Turntable &turntable, bool pinned, QWidget *parent = nullptr);

    const State &state() const { return m_state; }

Q_SIGNALS:
    void chooserRequested();
    void pinToggled();
    void closeRequested();

private:
    State m_state;
};

} // namespace velloran
