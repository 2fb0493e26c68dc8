// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegularFile.h"

#include "model/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran {

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    // AT_FDCWD makes a relative path resolve against the working directory, as a plain open would.
    return readRegularFileAt(AT_FDCWD, path, maxBytes);
}

std::optional<QByteArray> readRegularFileAt(int folder, const QString &name, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer; O_NOFOLLOW refuses a link.
    const FileDescriptor file(
        ::openat(folder, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    struct stat info {};
    // fstat looks at the descriptor already opened, so the checks hold for the very file that is
    // read. A file already past the bound is refused before any read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;

    // The size can change while the file is read; one byte more than the bound shows that
    // it grew past it.
    QByteArray bytes;
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return std::nullopt;
            // The buffer grows to twice its size plus one, never past maxBytes + 1. With 10 bytes
            // and a bound of 100 it grows 11, 23, 47, 95, 101, and once 101 bytes are filled the
            // check above refuses it.
            bytes.resize(qMin<qint64>(maxBytes + 1, qint64(bytes.size()) * 2 + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            // A read cut short by a signal is tried again rather than failing.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return std::nullopt;
    // Drops the spare byte, and any room left over by a file that shrank while it was read.
    bytes.truncate(filled);
    return bytes;
}

StoredFileRead readStoredFileAt(int folder, const QString &name, qint64 maxBytes)
{
    if (std::optional<QByteArray> bytes = readRegularFileAt(folder, name, maxBytes))
        return {StoredFileRead::State::read, std::move(*bytes)};
    struct stat info {};
    // Only a name that does not exist counts as missing. Any other failure to read, including a
    // failed fstatat for another reason, makes the name unusable.
    if (::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return {StoredFileRead::State::missing, {}};
    return {StoredFileRead::State::unusable, {}};
}

} // namespace velloran
