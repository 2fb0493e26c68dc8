// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/OwnFolder.h"

#include "model/AtomicFile.h"
#include "model/RegularFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace velloran {

OwnFolder OwnFolder::open(const QString &parent, const QString &name)
{
    const QString path = parent + u'/' + name;
    // Every later step works relative to this descriptor of the parent. When the parent cannot be
    // opened, the result is not open but still carries the path, so callers can name it.
    const FileDescriptor outer(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!outer.isOpen())
        return {FileDescriptor(), path};
    const QByteArray entry = QFile::encodeName(name);
    // A few rounds, since another process may put something at the name between two steps.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // O_NOFOLLOW fails on a link, O_DIRECTORY on anything else that is not a folder;
        // neither opens a pipe, so nothing here can block.
        FileDescriptor folder(
            ::openat(outer.get(), entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (folder.isOpen())
            return {std::move(folder), path};
        // ENOTDIR means something other than a folder stands at the name, and ELOOP means a link
        // does. It is renamed aside and the folder made in its place. If the rename fails, opening
        // gives up rather than use what is there.
        if (errno == ENOTDIR || errno == ELOOP) {
            if (!moveAside(outer.get(), name))
                break;
        } else if (errno != ENOENT) {
            break;
        }
        // EEXIST means another process made the name between the two steps, so the next round
        // opens whatever is there now. After four rounds without success the folder is returned
        // not open.
        if (::mkdirat(outer.get(), entry.constData(), S_IRWXU) != 0 && errno != EEXIST)
            break;
    }
    return {FileDescriptor(), path};
}

std::optional<QByteArray> OwnFolder::read(const QString &file, qint64 maxBytes) const
{
    if (!isOpen())
        return std::nullopt;
    return readRegularFileAt(m_folder.get(), file, maxBytes);
}

StoredFileRead OwnFolder::readStored(const QString &file, qint64 maxBytes) const
{
    if (!isOpen())
        return {};
    return readStoredFileAt(m_folder.get(), file, maxBytes);
}

std::optional<QString> OwnFolder::setAsideUnreadable(const QString &file, Instant now) const
{
    if (!isOpen())
        return std::nullopt;
    return velloran::setAsideUnreadable(m_folder.get(), file, now);
}

bool OwnFolder::write(const QString &file, const QByteArray &data) const
{
    return isOpen() && writeFileAtomicallyAt(m_folder.get(), file, data);
}

QList<OwnFolder::File> OwnFolder::files(const QRegularExpression &names) const
{
    QList<File> found;
    if (!isOpen())
        return found;
    // The listing reads through a descriptor of its own, which closedir() closes.
    const int listing = ::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return found;
    DIR *dir = ::fdopendir(listing);
    // When fdopendir fails it has not taken the descriptor, so it is still ours to close.
    if (!dir) {
        ::close(listing);
        return found;
    }
    // Anchored, so the whole name must match: a pattern "history\.json" does not take
    // "history.json.tmp".
    const QRegularExpression whole(QRegularExpression::anchoredPattern(names.pattern()));
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!whole.match(name).hasMatch())
            continue;
        struct stat info {};
        // The entry is judged without following a link, so links are skipped. "." and ".." are
        // folders, so they are skipped too.
        if (::fstatat(m_folder.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Seconds and nanoseconds of the change time are summed, then cast to Instant's unit,
        // dropping anything finer.
        const auto modified = std::chrono::seconds{info.st_mtim.tv_sec} + std::chrono::nanoseconds{info.st_mtim.tv_nsec};
        found.append({name, qint64(info.st_size), Instant{std::chrono::duration_cast<Instant::duration>(modified)}});
    }
    ::closedir(dir);
    return found;
}

bool OwnFolder::remove(const QString &file) const
{
    return isOpen() && ::unlinkat(m_folder.get(), QFile::encodeName(file).constData(), 0) == 0;
}

bool OwnFolder::setModified(const QString &file, Instant at) const
{
    if (!isOpen())
        return false;
    const auto since = at.time_since_epoch();
    // Floored rather than truncated, so the nanoseconds stay in [0, 1e9) for times before 1970:
    // -1.5 s gives -2 s plus 500,000,000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const timespec when{seconds.count(), long(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
    // The last access is left as the system keeps it.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::utimensat(m_folder.get(), QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

void OwnFolder::removeLeftoverTemporaryFiles(const QRegularExpression &fileNames) const
{
    // Removal failures are ignored, so a leftover that cannot go is simply tried again at the next
    // call.
    for (const File &file : files(temporaryFileNames(fileNames)))
        remove(file.name);
}

} // namespace velloran
