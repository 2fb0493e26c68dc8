#pragma once

#include <QAbstractButton>

namespace velloran {

// A small round glass button with a drawn icon, for the headers of panels.
class GlassIconButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Icon { pin, pinFill, chevronLeft, chevronRight, reload };

    GlassIconButton(Icon icon, bool on, const QString &tip, QWidget *parent = nullptr);
    Icon icon() const { return m_icon; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Icon m_icon;
    bool m_on;
    bool m_hovered = false;
};

} // namespace velloran
