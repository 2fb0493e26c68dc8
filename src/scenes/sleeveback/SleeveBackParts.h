// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/PillButton.h"

#include <QFrame>
#include <QLabel>
#include <QStringList>

namespace velloran {

// The small parts of the drawer's sleeve back, all in its dark scheme.

// A boxed message, with a button when there is something to do about it.
class Notice : public QFrame {
    Q_OBJECT

public:
    Notice(const QString &text, const QString &button, QWidget *parent = nullptr);
    QString text() const;
    PillButton *button() const { return m_button; }

Q_SIGNALS:
    void performed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    PillButton *m_button = nullptr;
};

// A text label in one of the panel's faces.
QLabel *panelLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

// A panel label of as many lines as its text needs at the panel's width: it wraps between
// words, and breaks a word longer than the line where it must, so that no text (a long
// title, an artist, a message) makes the panel wider than it is. Read as its text, as a label.
class WrappingLabel : public QLabel {
public:
    WrappingLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A one-line panel label whose fractions ("33⅓") are set from its own face's figures.
class FractionLabel : public QWidget {
public:
    FractionLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};

} // namespace velloran
