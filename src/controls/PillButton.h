#pragma once

#include <QAbstractButton>

namespace velloran {

// A rounded text button on dark glass; the primary one is printed in cream.
class PillButton : public QAbstractButton {
    Q_OBJECT

public:
    PillButton(const QString &title, bool primary, QWidget *parent = nullptr);
    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_primary;
    bool m_hovered = false;
};

} // namespace velloran
