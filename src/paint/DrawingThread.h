// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThreadPool>

namespace velloran {

// The one thread the scenes make their larger drawings on ahead of a frame (a table, a wall,
// the deck), apart from the shared pool that decodes covers, so that such a drawing never
// holds a cover back. It goes with the application object, which waits for what runs on it
// before it takes down its fonts.
QThreadPool &drawingThread();

// A thread of the same kind for drawings made before anyone asks for them (the turntable's,
// made while the user looks at the shelf): they take the better part of a second or more at
// a pixel ratio of 2, and a wall wanted on screen now must not wait behind them.
QThreadPool &drawingAheadThread();

} // namespace velloran
