// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Where the well-formed JSON number that ends at `end` starts, or nothing when none ends
// there (a malformed number stays an error).
std::optional<qsizetype> numberStart(const QByteArray &bytes, qsizetype end)
{
    // An end at zero or past the buffer cannot close a number.
    if (end <= 0 || end > bytes.size())
        return std::nullopt;
    qsizetype start = end;
    // Walks back over every byte a number may contain, so runs such as "1-2" or "1e5e5" are
    // gathered too; the anchored match below refuses them, and refusing leaves the error for
    // parseJson to report.
    while (start > 0) {
        const char c = bytes.at(start - 1);
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            break;
        --start;
    }
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(u"-?(?:0|[1-9][0-9]*)(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?"_s));
    // Latin-1 suffices because only ASCII digits, signs, dots and exponent letters were gathered.
    if (!number.match(QString::fromLatin1(bytes.sliced(start, end - start))).hasMatch())
        return std::nullopt;
    return start;
}

} // namespace

QJsonValue parseJson(const QByteArray &bytes)
{
    // A number beyond what a double holds (1e400, a 400-digit integer) is valid JSON that
    // Qt's parser refuses as a whole. Read as null instead, it fails only the field that holds
    // it, so a list whose entries stand on their own loses that entry and keeps the rest.
    constexpr int mostNumbersMended = 64;
    // A copy is needed because each mended number is rewritten in the text before it is parsed
    // again.
    QByteArray text = bytes;
    QJsonParseError error{};
    QJsonDocument document;
    // Each pass mends at most one number, the one Qt reports. After 64 mends, a further
    // IllegalNumber stays as the error.
    for (int mended = 0;; ++mended) {
        document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::IllegalNumber || mended == mostNumbersMended)
            break;
        // The reported offset is taken as the position just past the offending number.
        const qsizetype end = error.offset;
        const std::optional<qsizetype> start = numberStart(text, end);
        if (!start)
            break;
        // Replacing "1e400" (five bytes) with "null" (four) shifts every later offset, which does
        // no harm because the next pass parses the whole text again.
        text.replace(*start, end - *start, "null");
    }
    // Whatever error remains throws here, including an illegal number whose start could not be
    // found or one beyond the mending limit.
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(u"The data is not valid JSON: "_s + error.errorString() + u" at offset "_s
                          + QString::number(error.offset) + u'.');
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    throw DecodeError(u"The data is not a JSON object or array."_s);
}

std::optional<QJsonArray> salvageListElements(const QByteArray &bytes)
{
    qsizetype at = 0;
    // Leading whitespace is skipped. An empty or blank input, or one not opening with '[', is not
    // a list.
    while (at < bytes.size() && QChar::isSpace(uchar(bytes.at(at))))
        ++at;
    if (at == bytes.size() || bytes.at(at) != '[')
        return std::nullopt;

    QJsonArray elements;
    // elementStart is the byte after the last separator at the outer level; depth 1 means inside
    // the outer list only.
    qsizetype elementStart = at + 1;
    int depth = 1;
    bool inString = false;
    bool escaped = false;
    for (++at; at < bytes.size() && depth > 0; ++at) {
        const char c = bytes.at(at);
        // Inside a string, brackets and commas count for nothing, and a backslash makes the next
        // byte plain, so \" does not close it.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        // An element ends at a comma of the outer list or where the outer list closes (depth 0).
        // Text that runs out before either never forms a last element.
        if ((depth == 1 && c == ',') || depth == 0) {
            const QByteArray element = bytes.sliced(elementStart, at - elementStart).trimmed();
            // Empty pieces, as in "[]" or "[1,]", are passed over rather than ending the salvage.
            if (!element.isEmpty()) {
                try {
                    // Wrapping the piece in brackets lets a scalar parse as well. For "[1, {"a":
                    // 2}, x, 3]" the salvage keeps 1 and the object, then stops at x, so 3 is lost
                    // too.
                    const QJsonValue parsed = parseJson('[' + element + ']');
                    // A piece that does not give exactly one value ends the salvage, as a failed
                    // parse does.
                    if (parsed.toArray().size() != 1)
                        break;
                    elements.append(parsed.toArray().at(0));
                } catch (const DecodeError &) {
                    break;
                }
            }
            elementStart = at + 1;
        }
    }
    // An empty array is still returned, which tells "a list with nothing readable" apart from "not
    // a list at all".
    return elements;
}

JsonReader::JsonReader(const QJsonValue &value, QString path)
    : m_path(std::move(path))
{
    // fail() throws, so m_object is only ever set from an object.
    if (!value.isObject())
        fail(m_path, u"expected an object"_s);
    m_object = value.toObject();
}

QString JsonReader::childPath(QLatin1StringView key) const
{
    // A reader at the top level names a field by its bare key; a reader at "items[3]" names it
    // "items[3].album".
    return m_path.isEmpty() ? QString(key) : m_path + u'.' + key;
}

void JsonReader::fail(const QString &path, const QString &problem)
{
    // With path "items[3]" and problem "expected an object", the message reads: Could not read
    // "items[3]": expected an object.
    const QString where = path.isEmpty() ? u"the top level"_s : u'"' + path + u'"';
    throw DecodeError(u"Could not read "_s + where + u": "_s + problem + u'.');
}

bool JsonReader::has(QLatin1StringView key) const
{
    const auto it = m_object.constFind(key);
    // A key set to null counts as absent, as it does in given().
    return it != m_object.constEnd() && !it->isNull() && !it->isUndefined();
}

QJsonValue JsonReader::value(QLatin1StringView key) const
{
    return m_object.value(key);
}

QString JsonReader::elementPath(const QString &path, qsizetype index)
{
    return path + u'[' + QString::number(index) + u']';
}

QJsonValue JsonReader::present(QLatin1StringView key) const
{
    const auto it = m_object.constFind(key);
    // Unlike given(), this hands back a null value as found, and the typed readers then refuse it
    // with their own message.
    if (it == m_object.constEnd())
        fail(childPath(key), u"the field is missing"_s);
    return *it;
}

std::optional<QJsonValue> JsonReader::given(QLatin1StringView key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

namespace {

// The integer a JSON number holds exactly in 64 bits, if it does.
std::optional<qint64> exactInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    // Qt keeps integers that fit exactly; anything else must be an integral double in range.
    const double d = v.toDouble();
    // toInteger returns the default unless the double is an integer that fits, so the minimum
    // serves as a marker. The real minimum is told apart by comparing the double.
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min() || d == -9223372036854775808.0)
        return exact;
    // Any other value must be a finite whole double in [-2^63, 2^63). 2^63 itself is left out
    // because the cast would overflow, so 1.5 and 1e19 give nothing.
    if (!std::isfinite(d) || std::trunc(d) != d || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

QString JsonReader::stringIn(const QJsonValue &v, QLatin1StringView key) const
{
    if (!v.isString())
        fail(childPath(key), u"expected a string"_s);
    return v.toString();
}

qint64 JsonReader::integerIn(const QJsonValue &v, QLatin1StringView key) const
{
    const std::optional<qint64> value = exactInteger(v);
    if (!value)
        fail(childPath(key), u"expected an integer"_s);
    return *value;
}

double JsonReader::numberIn(const QJsonValue &v, QLatin1StringView key) const
{
    // Non-finite doubles are refused along with every non-number.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(childPath(key), u"expected a number"_s);
    return v.toDouble();
}

QString JsonReader::string(QLatin1StringView key) const
{
    return stringIn(present(key), key);
}

std::optional<QString> JsonReader::optionalString(QLatin1StringView key) const
{
    // A missing or null field gives nothing, but a present value of the wrong type still throws.
    if (const std::optional<QJsonValue> v = given(key))
        return stringIn(*v, key);
    return std::nullopt;
}

qint64 JsonReader::toInteger(const QJsonValue &v, const QString &path)
{
    const std::optional<qint64> value = exactInteger(v);
    if (!value)
        fail(path, u"expected an integer"_s);
    return *value;
}

qint64 JsonReader::integer(QLatin1StringView key) const
{
    return integerIn(present(key), key);
}

std::optional<qint64> JsonReader::optionalInteger(QLatin1StringView key) const
{
    if (const std::optional<QJsonValue> v = given(key))
        return integerIn(*v, key);
    return std::nullopt;
}

std::optional<bool> JsonReader::optionalBool(QLatin1StringView key) const
{
    const std::optional<QJsonValue> v = given(key);
    if (!v)
        return std::nullopt;
    // Only JSON true or false is accepted; 0 or "true" throws.
    if (!v->isBool())
        fail(childPath(key), u"expected true or false"_s);
    return v->toBool();
}

double JsonReader::number(QLatin1StringView key) const
{
    return numberIn(present(key), key);
}

std::optional<double> JsonReader::optionalNumber(QLatin1StringView key) const
{
    if (const std::optional<QJsonValue> v = given(key))
        return numberIn(*v, key);
    return std::nullopt;
}

QJsonArray JsonReader::array(QLatin1StringView key) const
{
    // A missing field throws in present(), and a null one fails here as "expected an array".
    const QJsonValue v = present(key);
    if (!v.isArray())
        fail(childPath(key), u"expected an array"_s);
    return v.toArray();
}

} // namespace velloran
