// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QPainterPath>
#include <QPointer>

#include <optional>

namespace velloran {

class FocusHalo;

// What the buttons of the controls share. A button is reached with Tab (a click leaves the
// focus where it was, so the scene under the pointer keeps its keys); Return and Space press
// it; and while the keyboard brought the focus to it, the focus ring shows around it.
class ControlButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ControlButton(QWidget *parent = nullptr);
    ~ControlButton() override;

    // The button has the focus and the keyboard brought it there.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus.value_or(false); }
    bool isHovered() const { return m_hovered; }
    // The button Return presses in its dialog, as assistive technology reads it.
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault) { m_default = isDefault; }

protected:
    // The outline the ring goes around, in the button's points: its rectangle by default.
    virtual QPainterPath focusShape() const;
    // The ancestor the ring is drawn in: the parent by default; none for a button that draws
    // the ring itself, inside its own edge, where `showsFocusRing` says.
    virtual QWidget *focusHost() const { return parentWidget(); }
    // Draws the ring again where `focusShape` now lies.
    void refreshFocusRing();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPointer<FocusHalo> m_halo;
    // Unknown until the button first has the focus.
    std::optional<bool> m_keyboardFocus;
    bool m_hovered = false;
    bool m_default = false;
};

// The one rule for the focus ring: whether a focus that arrived for `reason` was brought by the
// keyboard. Tab, Backtab and a shortcut did; the pointer did not; a focus the program moved
// itself (a record played, a room opened, the first focus of a window) follows the last input,
// so it shows after a key and not after a click; nothing for a window that came back to the
// front or a menu that closed, which leave the focus, and its ring, as they were.
std::optional<bool> focusByKeyboard(Qt::FocusReason reason);
// Whether the program's last input came from the keyboard, or none came yet.
bool keyboardInUse();

} // namespace velloran
