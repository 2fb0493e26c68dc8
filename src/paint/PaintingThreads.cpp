#include "PaintingThreads.h"

#include <QThreadPool>

namespace velloran {

void limitPaintingThreads()
{
    // Nothing of the program's own runs on the global pool: its files, drawings made ahead and
    // covers have pools of their own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace velloran
