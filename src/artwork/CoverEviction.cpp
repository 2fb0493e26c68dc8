// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/CoverEviction.h"

#include <algorithm>

namespace velloran {

QStringList coversToEvict(QList<OwnFolder::File> covers, const QSet<QString> &inUse, qint64 budget)
{
    // The list is taken by value so that sorting it leaves the caller's list untouched.
    qint64 total = 0;
    for (const OwnFolder::File &cover : std::as_const(covers))
        total += cover.bytes;
    QStringList evicted;
    if (total <= budget)
        return evicted;
    // Ties in modification time are broken by name, so the same files give the same evictions
    // whatever order they were listed in.
    std::sort(covers.begin(), covers.end(), [](const OwnFolder::File &a, const OwnFolder::File &b) {
        return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
    });
    for (const OwnFolder::File &cover : std::as_const(covers)) {
        if (total <= budget)
            break;
        // Covers in use are skipped but stay in the total: with a budget of 100, 120 bytes in use
        // and 30 unused, the 30 go and the total stays 120.
        if (inUse.contains(cover.name))
            continue;
        evicted.append(cover.name);
        total -= cover.bytes;
    }
    return evicted;
}

} // namespace velloran
