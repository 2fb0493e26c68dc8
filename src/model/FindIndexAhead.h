// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/FindIndex.h"
#include "model/ShelfEntry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>

namespace velloran {

// The find index of the library's entries, made on a worker thread a moment after they
// change, so that the first key typed into find or the drawer's filter does not wait for it.
// An index is handed out only for the very list it was made from (the same shared data), so
// a list that changed meanwhile is indexed where it is asked for, as before.
class FindIndexAhead : public QObject {
    Q_OBJECT

public:
    // The wait after the last change, so that the start's first frame and a refresh's bursts
    // of changes pass before the work begins.
    static constexpr std::chrono::milliseconds settleTime{1000};

    FindIndexAhead(Clock &clock, QObject *parent = nullptr);
    ~FindIndexAhead() override;

    // The entries as they are now: the index is made for them once they have stood still.
    void follow(QList<ShelfEntry> entries);
    // The index made for `entries` (the same list), or nothing when it is not ready.
    std::shared_ptr<const FindIndex> indexFor(const QList<ShelfEntry> &entries) const;

Q_SIGNALS:
    void ready();

private:
    void buildLater(quint64 generation);
    void build(quint64 generation);

    Clock &m_clock;
    QList<ShelfEntry> m_entries;
    std::shared_ptr<const FindIndex> m_index;
    quint64 m_generation = 0;
};

// Whether two lists share their data: a list handed on unchanged, not merely an equal one.
bool sameList(const QList<ShelfEntry> &a, const QList<ShelfEntry> &b);

} // namespace velloran
