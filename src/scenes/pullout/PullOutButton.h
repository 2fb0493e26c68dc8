#pragma once

#include <QAbstractButton>

namespace velloran {

// "Play" or "Put it back" as a button the keyboard and assistive technology reach. The
// pull-out paints it and takes its pointer; the button keeps the focus and is pressed by
// Space, by Return (through the pull-out) and by assistive technology.
class PullOutButton final : public QAbstractButton {
    Q_OBJECT

public:
    PullOutButton(const QString &title, QWidget *pullOut);

    // The focus came here from the keyboard, so the ring shows.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent *) override {}
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_keyboardFocus = false;
};

} // namespace velloran
