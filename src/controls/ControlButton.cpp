// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ControlButton.h"

#include "controls/ControlsAccessibility.h"
#include "controls/FocusHalo.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace velloran {

namespace {

// Watches the program's input for whether the keyboard or the pointer was used last.
class LastInput final : public QObject {
public:
    static LastInput *follow()
    {
        static QPointer<LastInput> watcher;
        if (!watcher && QCoreApplication::instance()) {
            watcher = new LastInput(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
        return watcher;
    }

    bool keyboard = true;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            keyboard = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

bool keyboardInUse()
{
    const LastInput *input = LastInput::follow();
    return !input || input->keyboard;
}

std::optional<bool> focusByKeyboard(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::MouseFocusReason:
        return false;
    // A window back at the front, or a menu closed, gives the focus back as it was.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return std::nullopt;
    default:
        return keyboardInUse();
    }
}

ControlButton::ControlButton(QWidget *parent)
    : QAbstractButton(parent)
{
    installControlsAccessibility();
    LastInput::follow();
    setFocusPolicy(Qt::TabFocus);
}

ControlButton::~ControlButton()
{
    delete m_halo.data();
}

QPainterPath ControlButton::focusShape() const
{
    QPainterPath shape;
    shape.addRect(QRectF(rect()));
    return shape;
}

void ControlButton::refreshFocusRing()
{
    const bool lit = showsFocusRing();
    if (!m_halo && lit && focusHost())
        m_halo = new FocusHalo(this, focusHost(), [this] { return focusShape(); });
    if (m_halo)
        m_halo->setLit(lit);
    // A button that draws its own ring (one without a host) draws it again.
    update();
}

void ControlButton::focusInEvent(QFocusEvent *event)
{
    // A first focus that comes back with the window (the card's button at the start) follows the
    // last input as a focus the program gives does.
    m_keyboardFocus = focusByKeyboard(event->reason()).value_or(m_keyboardFocus.value_or(keyboardInUse()));
    QAbstractButton::focusInEvent(event);
    refreshFocusRing();
}

void ControlButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    refreshFocusRing();
}

void ControlButton::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // A button pressed from the keyboard shows where the keyboard is, however the focus came.
    const bool presses = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (presses && plain && hasFocus() && !showsFocusRing()) {
        m_keyboardFocus = true;
        refreshFocusRing();
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        if (!event->isAutoRepeat() && isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ControlButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ControlButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace velloran
