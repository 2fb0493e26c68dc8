#pragma once

#include "controls/PillButton.h"

#include <QFrame>
#include <QStringList>

class QLabel;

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
