// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// Returns what `make` makes, made on the drawing thread while `meanwhile` runs on this one: for
// a frame that needs two large drawings at once, which one after the other on one core would
// take their sum. When the drawing thread has not begun `make` by the time `meanwhile` is done
// (it is busy with other work), `make` runs here instead, so the frame never waits behind other
// drawings; the thread then skips it. `make` runs once either way, on copies of what it holds.
template <typename Make>
auto makeAlongside(Make make, const std::function<void()> &meanwhile) -> decltype(make())
{
    using Result = decltype(make());
    struct Shared {
        std::atomic<bool> taken{false};
        std::optional<Result> result;
        QSemaphore done;
    };
    auto shared = std::make_shared<Shared>();
    drawingThread().start([shared, make] {
        if (shared->taken.exchange(true))
            return;
        shared->result.emplace(make());
        shared->done.release();
    });
    meanwhile();
    if (!shared->taken.exchange(true))
        return make();
    shared->done.acquire();
    return std::move(*shared->result);
}

} // namespace velloran
