// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FindIndexAhead.h"

#include "core/TimePassed.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace velloran {

// Two lists count as the same only when they have the same size and share one data block, so a
// copy handed on matches but an equal list built anew does not; two empty lists always match,
// whatever their pointers.
bool sameList(const QList<ShelfEntry> &a, const QList<ShelfEntry> &b)
{
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

FindIndexAhead::FindIndexAhead(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

FindIndexAhead::~FindIndexAhead() = default;

void FindIndexAhead::follow(QList<ShelfEntry> entries)
{
    // A list that is already indexed, or one that is still empty, needs no work. The same list
    // with no index yet falls through and starts its wait again.
    if (sameList(entries, m_entries) && (m_index || m_entries.isEmpty()))
        return;
    m_entries = std::move(entries);
    m_index.reset();
    // Raising the generation makes any wait or build still running for an earlier list drop its
    // result.
    if (!m_entries.isEmpty())
        buildLater(++m_generation);
}

std::shared_ptr<const FindIndex> FindIndexAhead::indexFor(const QList<ShelfEntry> &entries) const
{
    if (!m_index || !sameList(entries, m_index->entries()))
        return nullptr;
    return m_index;
}

void FindIndexAhead::buildLater(quint64 generation)
{
    // Only the wait for the latest change builds, and only when the wait passed rather than being
    // abandoned.
    QCoro::connect(timePassed(m_clock, settleTime), this, [this, generation](bool passed) {
        if (passed && generation == m_generation)
            build(generation);
    });
}

void FindIndexAhead::build(quint64 generation)
{
    // The worker reads its own copy of the list (shared data, never written while shared);
    // the index is taken over here, on this thread, when it is done.
    auto *watcher = new QFutureWatcher<std::shared_ptr<const FindIndex>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A build for a list that has since been replaced is thrown away; the watcher is still
        // deleted.
        if (generation != m_generation)
            return;
        m_index = watcher->result();
        Q_EMIT ready();
    });
    watcher->setFuture(QtConcurrent::run(
        [entries = m_entries]() -> std::shared_ptr<const FindIndex> { return std::make_shared<FindIndex>(entries); }));
}

} // namespace velloran
