// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SetAsideNotice.h"

#include <QDir>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace velloran {

// Each file adds one paragraph, with the arguments placed as %1 what it held, %2 its new name in
// quotes, and %3 its folder in the platform's separators.
QString setAsideText(const QList<SetAsideFile> &files)
{
    QStringList paragraphs;
    for (const SetAsideFile &file : files)
        paragraphs << u"Velloran couldn't read %1, so the file was kept unchanged as “%2” in %3. A new one starts now."_s.arg(
            file.held, file.name, QDir::toNativeSeparators(file.folder));
    // Paragraphs are parted by a blank line; an empty list joins to an empty string.
    return paragraphs.join(u"\n\n"_s);
}

void showSetAsideNotice(QWidget &window, const QList<SetAsideFile> &files)
{
    // With nothing set aside no box is made at all.
    if (files.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Information, u"Velloran"_s, setAsideText(files), QMessageBox::Ok, &window);
    box->setObjectName(u"set-aside-notice"_s);
    // Nothing else keeps the pointer, so the box deletes itself once it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // open() shows the box window-modal and returns at once, unlike exec(), so the caller's code
    // and the event loop go on.
    box->open();
}

} // namespace velloran
