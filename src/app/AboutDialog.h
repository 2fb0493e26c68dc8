// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace velloran {

// Velloran > About Velloran: the version, the licence with a link to its text, what the
// program is built on with their licences, and that Spotify has no part in it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The dialog's words as a screen reader reads them, one paragraph a line.
    QString plainText() const;
};

} // namespace velloran
