// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ColourPass.h"

#include "scenes/shelf/CoverColours.h"
#include "scenes/shelf/ShelfRules.h"

#include <QPointer>

#include <utility>

namespace velloran::shelf {

ColourPass::ColourPass(CoverColours &colours, QObject *parent)
    : QObject(parent)
    , m_colours(colours)
{
}

void ColourPass::stop()
{
    ++m_pass;
    Q_EMIT noteChanged(std::nullopt);
}

void ColourPass::start(QList<ShelfEntry> entries, Cause cause)
{
    stop();
    const quint64 pass = m_pass;
    // A pass the order asked for ends in a new order, even when one for arriving records takes
    // it over.
    if (cause == Cause::order)
        m_owed = true;
    // The covers' colours outlive a wall that goes while they are worked out, so what they ask
    // of the pass is asked only while it is there.
    const QPointer<ColourPass> self(this);
    auto task = m_colours.completeAll(
        std::move(entries), [self, pass] { return self && self->m_pass == pass; },
        [self, pass](qsizetype worked, qsizetype total) {
            if (self)
                self->progress(pass, worked, total);
        });
    QCoro::connect(std::move(task), this, [this, pass] { finish(pass); });
}

void ColourPass::progress(quint64 pass, qsizetype worked, qsizetype total)
{
    if (pass != m_pass)
        return;
    // Colours worked out (by the pass or by spines asking meanwhile) change the order.
    if (total > 0)
        m_owed = true;
    Q_EMIT noteChanged(worked < total ? std::optional(colourPassNote(worked, total)) : std::nullopt);
}

void ColourPass::finish(quint64 pass)
{
    // Records that arrived with their colours known were put in their places as they came.
    if (pass != m_pass || !std::exchange(m_owed, false))
        return;
    Q_EMIT reorder(++m_count);
}

} // namespace velloran::shelf
