// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibraryItem.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Any kind other than album is named playlist; the same name serves as the JSON key and as the
// prefix of description().
QLatin1StringView caseName(LibraryItem::Kind kind)
{
    return kind == LibraryItem::Kind::album ? "album"_L1 : "playlist"_L1;
}

} // namespace

LibraryItem LibraryItem::of(const Record &record)
{
    return record.kind == Record::Kind::playlist ? playlist(record.id) : album(record.id);
}

QString LibraryItem::description() const
{
    // An album with id abc gives album("abc").
    return caseName(kind) + u"(\""_s + id + u"\")"_s;
}

QJsonObject LibraryItem::toJson() const
{
    return {{caseName(kind), QJsonObject{{"_0"_L1, id}}}};
}

LibraryItem LibraryItem::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    // The item is encoded as exactly one key, the kind's name, holding an object whose "_0" is the
    // id.
    if (r.object().size() != 1)
        throw DecodeError(u"Invalid number of keys found, expected one."_s);
    const QString key = r.object().constBegin().key();
    Kind kind;
    if (key == "album"_L1)
        kind = Kind::album;
    else if (key == "playlist"_L1)
        kind = Kind::playlist;
    else
        JsonReader::fail(r.path().isEmpty() ? key : r.path() + u'.' + key, u"expected \"album\" or \"playlist\""_s);
    // The payload gets the child path, so a missing or wrong "_0" is reported at its nested
    // location.
    const JsonReader payload(r.value(caseName(kind)), r.childPath(caseName(kind)));
    return {kind, payload.string("_0"_L1)};
}

} // namespace velloran
