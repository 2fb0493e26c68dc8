#pragma once

#include <QAbstractButton>

namespace velloran {

// A list row: a button whose label is laid out inside it; it shows a background when
// highlighted, hovered or pressed.
class RowButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RowButton(bool highlighted, QWidget *parent = nullptr);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_highlighted;
    bool m_hovered = false;
};

} // namespace velloran
