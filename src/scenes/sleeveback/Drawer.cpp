// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/Drawer.h"

#include "core/TimePassed.h"


namespace velloran {

Drawer::Drawer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

// Repeating the current state emits nothing, so openChanged fires only when the drawer actually
// opens or closes.
void Drawer::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged(open);
}

void Drawer::setPinned(bool pinned)
{
    if (m_pinned == pinned)
        return;
    m_pinned = pinned;
    // Pinning drops any close that is waiting on its delay, so a drawer pinned after the pointer
    // left stays open.
    if (pinned)
        cancelClose();
    Q_EMIT pinnedChanged(pinned);
}

void Drawer::hoverEdge()
{
    cancelClose();
    setOpen(true);
}

void Drawer::clickTab()
{
    cancelClose();
    setOpen(true);
}

void Drawer::enterPanel()
{
    cancelClose();
}

void Drawer::leavePanel()
{
    cancelClose();
    if (m_pinned)
        return;
    // Each leave takes a fresh token. A close started by an earlier leave finds its token
    // replaced, or cleared by cancelClose, and does nothing.
    m_closeToken = ++m_nextToken;
    closeLater(m_closeToken);
}

void Drawer::closeLater(quint64 token)
{
    QCoro::connect(secondsPassed(m_clock, closeDelaySeconds), this, [this, token](bool passed) {
        // A wait that reports false, or one whose token has been replaced or cleared since it
        // began, leaves the drawer as it is.
        if (!passed || m_closeToken != token)
            return;
        m_closeToken = 0;
        setOpen(false);
    });
}

void Drawer::tapStage()
{
    if (!m_pinned)
        setOpen(false);
}

void Drawer::discLanded()
{
    if (!m_pinned)
        setOpen(false);
}

void Drawer::close()
{
    cancelClose();
    setPinned(false);
    setOpen(false);
}

} // namespace velloran
