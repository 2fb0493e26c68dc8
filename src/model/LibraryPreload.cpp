// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibraryPreload.h"

#include "model/Library.h"

#include <QThread>

namespace velloran {

LibraryPreload::LibraryPreload(QString path)
{
    // Qt takes the first thread that asks for its thread data as the main one. Reading the
    // file should not ask, but this thread asks first all the same.
    QThread::currentThread();
    m_contents = std::async(std::launch::async, [path = std::move(path)] { return Library::readContents(path); });
}

LibraryPreload::~LibraryPreload()
{
    if (m_contents.valid())
        m_contents.wait();
}

LibraryContents LibraryPreload::take()
{
    return m_contents.get();
}

} // namespace velloran
