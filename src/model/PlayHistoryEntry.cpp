// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PlayHistoryEntry.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran {

QJsonObject PlayHistoryEntry::toJson() const
{
    return {{"item"_L1, item.toJson()}, {"playedAt"_L1, toReferenceSeconds(playedAt)}};
}

PlayHistoryEntry PlayHistoryEntry::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // A missing item is reported at its own path.
    if (!r.has("item"_L1))
        JsonReader::fail(r.childPath("item"_L1), u"the field is missing"_s);
    const double playedAt = r.number("playedAt"_L1);
    // The number is checked before it is converted, so an out-of-range value fails here instead of
    // becoming an Instant.
    if (!isReferenceSecondsInRange(playedAt))
        JsonReader::fail(r.childPath("playedAt"_L1), u"the date is out of range"_s);
    return {LibraryItem::fromJson(r.value("item"_L1), r.childPath("item"_L1)), fromReferenceSeconds(playedAt)};
}

QList<PlayHistoryEntry> PlayHistoryEntry::listFromJson(const QJsonValue &document)
{
    if (!document.isArray())
        JsonReader::fail(QString(), u"the history is not a list"_s);
    // readReadable drops each entry whose fromJson throws and keeps the rest in order.
    return JsonReader::readReadable<PlayHistoryEntry>(document.toArray(), QString(), &PlayHistoryEntry::fromJson);
}

} // namespace velloran
