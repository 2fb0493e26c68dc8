// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibraryContents.h"

#include <QString>

#include <future>

namespace velloran {

// The library's snapshot read on a thread of its own from the program's first moments, so
// that reading and parsing the file overlaps the making of the application and the window's
// parts; the library takes what was read when it is made, waiting for the rest if need be.
class LibraryPreload {
public:
    // Starts reading the snapshot at `path`, as the library reads it (Library::readContents).
    explicit LibraryPreload(QString path);
    // Waits for a read still running.
    ~LibraryPreload();

    LibraryPreload(const LibraryPreload &) = delete;
    LibraryPreload &operator=(const LibraryPreload &) = delete;

    // What was read, waiting for it if need be; once only.
    LibraryContents take();

private:
    std::future<LibraryContents> m_contents;
};

} // namespace velloran
