// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace velloran {

class Turntable;

// The drawer's panel showing the back of the record on the deck: the way to the chooser, the
// facts, title and artist, the pills that work the deck, notices, the track list of every side
// and the end-of-side setting. Made anew whenever what it shows changes.
class RecordFace : public QWidget {
    Q_OBJECT

public:
    // The deck must hold a record.
    RecordFace(Turntable &turntable, bool pinned, QWidget *parent = nullptr);

Q_SIGNALS:
    void chooserRequested();
    void pinToggled();
    void closeRequested();
};

} // namespace velloran
