// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UserFacingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace velloran {

// A value could not be read from JSON. The message names the offending field by its path
// ("items[3].album.id") so a broken file or answer can be diagnosed.
class DecodeError : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// Parses a whole JSON document; a syntax error, invalid UTF-8 or excessive nesting throws. A
// number too large or too small for a double reads as null.
QJsonValue parseJson(const QByteArray &bytes);

// The elements of a JSON list that can still be read when the whole cannot: each whole element
// before the point where the text breaks off or goes wrong, parsed on its own (a list cut
// short keeps what was written before the cut). Nothing when the text is not a list.
std::optional<QJsonArray> salvageListElements(const QByteArray &bytes);

// Reads fields of one JSON object, naming them by path in every error.
class JsonReader {
public:
    JsonReader(const QJsonValue &value, QString path);

    const QString &path() const { return m_path; }
    const QJsonObject &object() const { return m_object; }
    QString childPath(QLatin1StringView key) const;

    bool has(QLatin1StringView key) const;    // present and not null
    QJsonValue value(QLatin1StringView key) const;

    QString string(QLatin1StringView key) const;
    std::optional<QString> optionalString(QLatin1StringView key) const;
    qint64 integer(QLatin1StringView key) const;
    std::optional<qint64> optionalInteger(QLatin1StringView key) const;
    std::optional<bool> optionalBool(QLatin1StringView key) const;
    std::optional<double> optionalNumber(QLatin1StringView key) const;
    double number(QLatin1StringView key) const;
    QJsonArray array(QLatin1StringView key) const;

    template<typename T, typename Read>
    QList<T> list(QLatin1StringView key, Read read) const
    {
        const QJsonArray elements = array(key);
        // The field's path is spelled out only when an element fails, for its message.
        try {
            return readList<T>(elements, m_path, read);
        } catch (const DecodeError &) {
            return readList<T>(elements, childPath(key), read);
        }
    }
    template<typename T, typename Read>
    std::optional<QList<T>> optionalList(QLatin1StringView key, Read read) const
    {
        if (!has(key))
            return std::nullopt;
        return list<T>(key, read);
    }

    // The object at `key` read by `read`; its path is spelled out only for a failure's message.
    template<typename Read>
    auto nested(QLatin1StringView key, Read read) const
    {
        const QJsonValue element = value(key);
        try {
            return read(element, m_path);
        } catch (const DecodeError &) {
            return read(element, childPath(key));
        }
    }

    // A list in which an element that cannot be read (null, of the wrong type, missing a
    // field it needs) is left out, so that one odd element never costs the others.
    template<typename T, typename Read>
    QList<T> readableList(QLatin1StringView key, Read read) const
    {
        // An element's failure is never shown, so no element needs its path spelled out.
        return readReadable<T>(array(key), m_path, read);
    }
    template<typename T, typename Read>
    std::optional<QList<T>> optionalReadableList(QLatin1StringView key, Read read) const
    {
        if (!has(key))
            return std::nullopt;
        return readableList<T>(key, read);
    }

    [[noreturn]] static void fail(const QString &path, const QString &problem);

    // Every element read, or a DecodeError naming the first one that cannot be. Building each
    // element's path up front costs more than reading most elements, so an element is read
    // with the list's path and, only if it fails, read again with its own for the message.
    template<typename T, typename Read>
    static QList<T> readList(const QJsonArray &array, const QString &path, Read read)
    {
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            try {
                result.append(read(element, path));
            } catch (const DecodeError &) {
                result.append(read(element, elementPath(path, i)));
            }
        }
        return result;
    }

    // The elements that can be read; the failures of the others are dropped unseen, so no
    // element's path is spelled out.
    template<typename T, typename Read>
    static QList<T> readReadable(const QJsonArray &array, const QString &path, Read read)
    {
        QList<T> result;
        result.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                result.append(read(array.at(i), path));
            } catch (const DecodeError &) {
            }
        }
        return result;
    }

    static QString elementPath(const QString &path, qsizetype index);

    // An integral JSON number that fits in 64 bits, else an error.
    static qint64 toInteger(const QJsonValue &value, const QString &path);

private:
    // The value at `key`, or a DecodeError saying the field is missing.
    QJsonValue present(QLatin1StringView key) const;
    // The value at `key` unless it is missing or null.
    std::optional<QJsonValue> given(QLatin1StringView key) const;
    // The value found at `key` as the type asked for, or a DecodeError naming the field.
    QString stringIn(const QJsonValue &value, QLatin1StringView key) const;
    qint64 integerIn(const QJsonValue &value, QLatin1StringView key) const;
    double numberIn(const QJsonValue &value, QLatin1StringView key) const;

    QJsonObject m_object;
    QString m_path;
};

} // namespace velloran
