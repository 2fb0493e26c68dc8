// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AtomicFile.h"

#include "model/FileDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

bool writeAll(int fd, const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

constexpr char nameAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray randomSuffix()
{
    QByteArray suffix(6, Qt::Uninitialized);
    for (char &c : suffix)
        c = nameAlphabet[QRandomGenerator::system()->bounded(int(sizeof nameAlphabet - 1))];
    return suffix;
}

// A new private file "<name>.XXXXXX" beside the name, as mkostemp makes one but inside a
// folder held open.
int createTemporaryFile(int folder, const QByteArray &name, QByteArray &temporary)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        temporary = name + '.' + randomSuffix();
        const int fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool moveAside(int folder, const QString &name)
{
    // What stands there is not ours to destroy: it is renamed to "<name>.aside-XXXXXX" so the
    // name is free for an entry of our own.
    const QByteArray target = QFile::encodeName(name);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray aside = target + ".aside-" + randomSuffix();
        if (::renameat2(folder, target.constData(), folder, aside.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

std::optional<QString> setAsideUnreadable(int folder, const QString &name, Instant now)
{
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QString stem = name + u".unreadable-"_s + QDateTime::fromMSecsSinceEpoch(ms).date().toString(Qt::ISODate);
    const QByteArray target = QFile::encodeName(name);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = attempt == 1 ? stem : stem + u'-' + QString::number(attempt);
        if (::renameat2(folder, target.constData(), folder, QFile::encodeName(aside).constData(), RENAME_NOREPLACE) == 0) {
            ::fsync(folder);
            return aside;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool writeFileAtomically(const QString &path, const QByteArray &data)
{
    const QFileInfo info(path);
    const FileDescriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.get() >= 0 && writeFileAtomicallyAt(folder.get(), info.fileName(), data);
}

bool writeFileAtomicallyAt(int folder, const QString &name, const QByteArray &data)
{
    // The new content goes into a temporary file of our own beside the target, which is then
    // renamed over the name. Renaming replaces whatever entry holds the name (a link, a
    // dangling link, a read-only file) instead of writing through it, as opening the name
    // would: a link planted in the folder can never make the program write elsewhere.
    const QByteArray target = QFile::encodeName(name);
    QByteArray temporary;
    const int fd = createTemporaryFile(folder, target, temporary);
    if (fd < 0)
        return false;
    // The files hold the user's library, so they are private whatever the umask says.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlinkat(folder, temporary.constData(), 0);
        return false;
    }

    // A folder, a pipe, a socket or a device standing where our file belongs is moved aside.
    struct stat existing {};
    if (::fstatat(folder, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode)
        && !S_ISLNK(existing.st_mode))
        moveAside(folder, name);
    if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        ::unlinkat(folder, temporary.constData(), 0);
        return false;
    }
    ::fsync(folder);
    return true;
}

QThreadPool &fileWriterPool()
{
    // One thread, so writes run in the order they were started. Being a static, the pool
    // waits for the writes in flight when the program ends.
    struct WriterPool {
        QThreadPool pool;
        WriterPool() { pool.setMaxThreadCount(1); }
    };
    static WriterPool writer;
    return writer.pool;
}

QFuture<bool> runOnFileWriter(std::function<bool()> work)
{
    return QtConcurrent::run(&fileWriterPool(), std::move(work));
}

QFuture<bool> writeFileInBackground(QString path, std::function<std::optional<QByteArray>()> encode)
{
    return runOnFileWriter([path = std::move(path), encode = std::move(encode)] {
        const std::optional<QByteArray> data = encode();
        return data && writeFileAtomically(path, *data);
    });
}

QFuture<bool> writeFileInBackground(QString path, QByteArray data)
{
    return runOnFileWriter([path = std::move(path), data = std::move(data)] { return writeFileAtomically(path, data); });
}

QRegularExpression temporaryFileNames(const QRegularExpression &fileNames)
{
    // A write in progress lives in "<name>.XXXXXX" until it is renamed over the name.
    return QRegularExpression(u"\\A(?:"_s + fileNames.pattern() + u")\\.[A-Za-z0-9]{6}\\z"_s);
}

void removeLeftoverTemporaryFiles(const QString &directory, const QString &fileName)
{
    removeLeftoverTemporaryFiles(directory, QRegularExpression(QRegularExpression::escape(fileName)));
}

void removeLeftoverTemporaryFiles(const QString &directory, const QRegularExpression &fileNames)
{
    // Only regular files are removed: nothing else can be one of ours.
    const QRegularExpression temporary = temporaryFileNames(fileNames);
    QDir dir(directory);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!temporary.match(name).hasMatch())
            continue;
        struct stat info {};
        if (::lstat(QFile::encodeName(dir.filePath(name)).constData(), &info) == 0 && S_ISREG(info.st_mode))
            dir.remove(name);
    }
}

} // namespace velloran
