// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsFile.h"

#include "model/AtomicFile.h"
#include "model/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velloran {

QString settingsFilePath(const QString &organisation, const QString &application)
{
    // For example, with organisation and application both "Velloran" this ends in
    // "/Velloran/Velloran.conf" under the user's configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + organisation + u'/'
        + application + u".conf"_s;
}

std::optional<QString> setAsideUnsafeSettingsFile(const QString &path, Instant now)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    // lstat looks at the name itself without following a link; a name that cannot be examined (for
    // example one that does not exist) and a plain regular file both need nothing done.
    if (::lstat(name.constData(), &entry) != 0 || S_ISREG(entry.st_mode))
        return std::nullopt;
    if (S_ISLNK(entry.st_mode)) {
        // stat() follows the link without opening what it reaches, so a pipe cannot block here.
        struct stat target {};
        // A link is left alone only when its target exists, is a regular file and belongs to the
        // effective user; any other link falls through to the rename.
        if (::stat(name.constData(), &target) == 0 && S_ISREG(target.st_mode) && target.st_uid == ::geteuid())
            return std::nullopt;
    }
    const QFileInfo info(path);
    // The folder is opened as a directory descriptor, and the rename is done relative to it; when
    // the folder cannot be opened, nothing is set aside and nothing is reported.
    const FileDescriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return std::nullopt;
    return setAsideUnreadable(folder.get(), info.fileName(), now);
}

} // namespace velloran
