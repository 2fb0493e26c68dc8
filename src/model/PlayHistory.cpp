// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PlayHistory.h"

#include "model/AtomicFile.h"
#include "model/FileDescriptor.h"
#include "model/RegularFile.h"
#include "model/SupportDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace velloran {

PlayHistory::PlayHistory(Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
    // Leftovers of a write that was killed midway are removed before the history is read.
    removeLeftoverTemporaryFiles(supportDirectory(), fileName());
    read();
}

void PlayHistory::read()
{
    const FileDescriptor folder(
        ::open(QFile::encodeName(supportDirectory()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Without the support folder the history stays empty and may still be written.
    if (folder.get() < 0)
        return;
    const StoredFileRead file = readStoredFileAt(folder.get(), fileName(), fileSizeLimit);
    // A missing file is an empty history and is not set aside.
    if (file.state == StoredFileRead::State::missing)
        return;
    if (file.state == StoredFileRead::State::read) {
        // A file holding only whitespace is also an empty history.
        if (file.bytes.trimmed().isEmpty())
            return;
        try {
            // A document that parses keeps the file where it is, even when some entries were
            // skipped.
            m_entries = Entry::listFromJson(parseJson(file.bytes));
            return;
        } catch (const DecodeError &) {
            // Cut short or spoilt as a whole: keep what was written before the fault.
            if (const std::optional<QJsonArray> salvaged = salvageListElements(file.bytes))
                m_entries = JsonReader::readReadable<Entry>(*salvaged, QString(), &Entry::fromJson);
        }
    }
    // This is reached for a file that could not be read, or one that was salvaged. It is renamed
    // aside so the next play does not write over it. If the rename fails, m_mayWrite turns false
    // and the history stays only in memory.
    m_setAsideAs = setAsideUnreadable(folder.get(), fileName(), m_clock.now());
    m_mayWrite = m_setAsideAs.has_value();
}

void PlayHistory::record(const Record &record)
{
    const Entry entry{LibraryItem::of(record), m_clock.now()};

    QList<Entry> entries;
    entries.reserve(capacity);
    entries.append(entry);
    // Old entries follow in order, skipping the item just played and stopping at capacity. A new
    // item at 50 entries drops the oldest; a replayed item moves to the front and the count stays
    // the same.
    for (const Entry &old : std::as_const(m_entries)) {
        if (entries.size() == capacity)
            break;
        if (old.item != entry.item)
            entries.append(old);
    }
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();

    QJsonArray array;
    for (const Entry &e : std::as_const(m_entries))
        array.append(e.toJson());
    // The whole list is written on each play. When writing is barred, memory still changes and the
    // signal still fires.
    if (m_mayWrite)
        writeFileInBackground(supportPath(fileName()), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace velloran
