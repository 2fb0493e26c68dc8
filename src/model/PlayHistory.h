// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/PlayHistoryEntry.h"

#include <QList>
#include <QObject>

#include <optional>

namespace velloran {

// The records the user has played, most recent first: one entry per item, at most
// `capacity` of them, kept in "history.json" and written after every change.
class PlayHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<velloran::PlayHistoryEntry> entries READ entries NOTIFY entriesChanged)

public:
    using Entry = PlayHistoryEntry;
    static constexpr qsizetype capacity = 50;

    // Reads the history file; a missing one gives an empty history. Entries that cannot be
    // read are left out. A file that cannot be read as a whole gives the entries written
    // before the fault and is renamed aside (`setAsideAs`), since the next play writes the name.
    explicit PlayHistory(Clock &clock, QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }
    // The name an unreadable history file was given in the support folder at the start.
    const std::optional<QString> &setAsideAs() const { return m_setAsideAs; }

    // Notes that the record has just started playing: its item moves to the front with the
    // time of now, and the oldest entries beyond the capacity drop off.
    void record(const Record &record);

    static QString fileName() { return QStringLiteral("history.json"); }
    // A larger history file is not read: fifty entries take about 4 KB, the bound holds
    // some ten thousand.
    static constexpr qint64 fileSizeLimit = 1024 * 1024;

Q_SIGNALS:
    void entriesChanged();

private:
    void read();

    Clock &m_clock;
    QList<Entry> m_entries;
    std::optional<QString> m_setAsideAs;
    // A history that could not be set aside is not written over.
    bool m_mayWrite = true;
};

} // namespace velloran
