// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/CoverColours.h"

#include "artwork/ArtworkStore.h"

#include <QPointer>

namespace velloran::shelf {

CoverColours::CoverColours(ArtworkStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

std::optional<CodableColour> CoverColours::known(const std::optional<QUrl> &url) const
{
    return m_store.knownColour(url);
}

bool CoverColours::needsAsking(const QUrl &url) const
{
    const QString key = ArtworkStore::colourKey(url);
    return !m_inFlight.contains(key) && !m_failed.contains(key) && !m_store.knownColour(url);
}

void CoverColours::request(const QUrl &url)
{
    if (!url.isValid())
        return;
    const QString key = ArtworkStore::colourKey(url);
    if (m_queued.contains(key)) {
        // Asked again: the spine is in view now, so it comes before those a scroll passed
        // since it was first asked for.
        if (m_queue.constLast() != url) {
            m_queue.removeOne(url);
            m_queue.append(url);
        }
        return;
    }
    if (!needsAsking(url))
        return;
    m_queue.append(url);
    m_queued.insert(key);
    if (m_queue.size() > queueLimit)
        m_queued.remove(ArtworkStore::colourKey(m_queue.takeFirst()));
    pump();
}

void CoverColours::pump()
{
    while (m_inFlight.size() < parallel && !m_queue.isEmpty()) {
        const QUrl url = m_queue.takeLast();
        m_queued.remove(ArtworkStore::colourKey(url));
        if (needsAsking(url))
            compute(url);
    }
}

QCoro::Task<> CoverColours::compute(QUrl url)
{
    QPointer<CoverColours> self(this);
    const QString key = ArtworkStore::colourKey(url);
    Latch done;
    m_inFlight.insert(key, done);
    auto task = m_store.colour(url);
    const std::optional<CodableColour> colour = co_await std::move(task);
    // Whoever waits for this cover goes on, even when the wall is gone.
    done.open();
    if (!self)
        co_return;
    self->m_inFlight.remove(key);
    if (!colour)
        self->m_failed.insert(key);
    Q_EMIT self->arrived(url);
    self->pump();
}

QCoro::Task<int> CoverColours::completeAll(QList<ShelfEntry> entries, std::function<bool()> wanted, Progress progress)
{
    QPointer<CoverColours> self(this);
    // The covers still to work out, each once: those without a colour, under way or not.
    QList<QUrl> missing;
    QSet<QString> seen;
    for (const ShelfEntry &entry : std::as_const(entries)) {
        if (!entry.artworkURL)
            continue;
        const QString key = ArtworkStore::colourKey(*entry.artworkURL);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (m_inFlight.contains(key) || needsAsking(*entry.artworkURL))
            missing.append(*entry.artworkURL);
    }
    const qsizetype total = missing.size();
    int asked = 0;
    for (qsizetype i = 0; i < total; ++i) {
        if (!self || (wanted && !wanted()))
            co_return asked;
        if (progress)
            progress(i, total);
        const QUrl url = missing.at(i);
        const QString key = ArtworkStore::colourKey(url);
        // One a spine asked for is already under way: wait for it rather than ask again.
        while (self && self->m_inFlight.contains(key)) {
            const Latch done = self->m_inFlight.value(key);
            co_await done.wait();
        }
        if (!self || !self->needsAsking(url))
            continue;
        ++asked;
        auto task = self->compute(url);
        co_await std::move(task);
    }
    if (self && progress && (!wanted || wanted()))
        progress(total, total);
    co_return asked;
}

} // namespace velloran::shelf
