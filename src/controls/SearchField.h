// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace velloran {

// The one field for typing what to find, in the dark glass of the rooms and panels: a
// magnifier, then the text, bright on the glass. Named "Find" for assistive technology. On a
// plate that draws its own glass it is bare; on its own (a panel's filter) it draws a pill of
// glass around itself.
class SearchField : public QLineEdit {
    Q_OBJECT

public:
    enum class Look { bare, pill };

    explicit SearchField(Look look, const QString &placeholder, QWidget *parent = nullptr);

    // The font of what is typed, in the desktop's size of the moment.
    static QFont textFont(Look look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

} // namespace velloran
