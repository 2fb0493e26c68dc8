/*
 * Buttons that are painted by the pull-out: they take focus only by Tab, let the mouse through to
 * the pull-out, and remember whether the keyboard brought the focus.
 */
#include "scenes/pullout/PullOutButton.h"

#include "scenes/pullout/PullOutAccessibility.h"

#include <QFocusEvent>

namespace velloran {

PullOutButton::PullOutButton(const QString &title, QWidget *pullOut)
    : QAbstractButton(pullOut)
{
    // Before anything asks how it reads (setting its text announces the name).
    installPullOutAccessibility();
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PullOutButton::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    // A window coming back to the front keeps the earlier kind of focus.
    case Qt::ActiveWindowFocusReason:
        break;
    default:
        m_keyboardFocus = false;
    }
    QAbstractButton::focusInEvent(event);
    // The pull-out draws the buttons, so it is redrawn on each change of focus.
    parentWidget()->update();
}

void PullOutButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    parentWidget()->update();
}

} // namespace velloran
