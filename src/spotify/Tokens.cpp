// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/Tokens.h"

#include "core/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace velloran {

QByteArray Tokens::toJson() const
{
    // The expiry is written as a plain number from toReferenceSeconds. The refresh key is inserted
    // only when a refresh token exists, which is what lets fromJson read it back as absent.
    QJsonObject object{{u"access"_s, access}, {u"expiry"_s, toReferenceSeconds(expiry)}};
    if (refresh)
        object.insert(u"refresh"_s, *refresh);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Tokens> Tokens::fromJson(const QByteArray &data)
{
    // A DecodeError raised anywhere in parsing or field reading becomes nullopt. An expiry outside
    // the range isReferenceSecondsInRange accepts is also rejected before it is converted.
    try {
        const JsonReader reader(parseJson(data), {});
        Tokens tokens;
        tokens.access = reader.string("access"_L1);
        tokens.refresh = reader.optionalString("refresh"_L1);
        const double expiry = reader.number("expiry"_L1);
        if (!isReferenceSecondsInRange(expiry))
            return std::nullopt;
        tokens.expiry = fromReferenceSeconds(expiry);
        return tokens;
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

} // namespace velloran
