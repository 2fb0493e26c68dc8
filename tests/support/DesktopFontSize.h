// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFont>

namespace velloran::test {

// Sets the application's font as a desktop whose font is `desktop` at `points` would, and lets
// what follows a change of it run.
inline void setDesktopFontSize(const QFont &desktop, qreal points)
{
    QFont font = desktop;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    QCoreApplication::processEvents();
}

} // namespace velloran::test
