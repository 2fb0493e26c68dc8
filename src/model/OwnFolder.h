// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "model/FileDescriptor.h"
#include "model/RegularFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QRegularExpression;

namespace velloran {

// A folder of the program's own inside another, held open so that its files are read,
// written, listed and removed relative to it: a link planted as the folder, or as one of
// its files, is never followed. Opening makes the folder (0700) when it is missing; a link
// at its name (even one to a folder), a file, a pipe or anything else that is not a folder
// is first renamed aside to "<name>.aside-XXXXXX", as the atomic writer does with what
// stands at a file's name. Each user opens it anew, so a folder removed while the program
// runs comes back at the next use.
class OwnFolder {
public:
    struct File {
        QString name;
        qint64 bytes = 0;
        Instant modified;
    };

    // The folder `name` directly inside `parent`; not open when it cannot be had.
    static OwnFolder open(const QString &parent, const QString &name);

    bool isOpen() const { return m_folder.isOpen(); }
    const QString &path() const { return m_path; }

    // readRegularFile() and writeFileAtomically() for a file directly inside.
    std::optional<QByteArray> read(const QString &file, qint64 maxBytes) const;
    bool write(const QString &file, const QByteArray &data) const;
    // readStoredFileAt() and setAsideUnreadable() for a file directly inside.
    StoredFileRead readStored(const QString &file, qint64 maxBytes) const;
    std::optional<QString> setAsideUnreadable(const QString &file, Instant now) const;

    // The regular files inside whose whole name matches `names`.
    QList<File> files(const QRegularExpression &names) const;
    bool remove(const QString &file) const;
    // Dates the file's last change, without following a link.
    bool setModified(const QString &file, Instant at) const;
    // What writes killed midway left beside the files whose names match `fileNames`.
    void removeLeftoverTemporaryFiles(const QRegularExpression &fileNames) const;

private:
    OwnFolder(FileDescriptor folder, QString path) : m_folder(std::move(folder)), m_path(std::move(path)) {}

    FileDescriptor m_folder;
    QString m_path;
};

} // namespace velloran
