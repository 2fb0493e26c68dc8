// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace velloran {

// A file of the user's that could not be read at the start and was renamed, bytes untouched,
// so that nothing writes over it.
struct SetAsideFile {
    QString held;    // what it held, as the sentence names it: "your play history"
    QString folder;  // where it is
    QString name;    // the name it has now
};

// The words that tell where each file went, one paragraph a file; empty for none.
QString setAsideText(const QList<SetAsideFile> &files);

// Tells the user once, in a message over `window` that does not block the program.
void showSetAsideNotice(QWidget &window, const QList<SetAsideFile> &files);

} // namespace velloran
