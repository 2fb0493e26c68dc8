// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velloran {

// Reads a whole file of the program's own, or gives nothing. Only a regular file of at most
// `maxBytes` counts: a link (even to a good file) is not followed, and a pipe, a device or a
// folder at the name is not read, so a read can neither block nor grow without end. Callers
// treat nothing as an unreadable file: an empty start, replaced at the next write.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);
// The same for the file `name` inside a folder held open (or AT_FDCWD).
std::optional<QByteArray> readRegularFileAt(int folder, const QString &name, qint64 maxBytes);

// A file of the user's that only this machine holds (the play history, the library) is never
// replaced unread: what stands at its name is either missing, read, or unusable (past the
// bound, not a regular file, a link, or not readable), and an unusable one is set aside
// before anything writes the name.
struct StoredFileRead {
    enum class State { missing, read, unusable };
    State state = State::missing;
    QByteArray bytes;
};
StoredFileRead readStoredFileAt(int folder, const QString &name, qint64 maxBytes);

} // namespace velloran
