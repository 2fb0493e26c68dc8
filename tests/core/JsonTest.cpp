// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

TEST(Json, RejectsMalformedDocuments)
{
    // 5000 levels of nested arrays are well-formed JSON, yet they must be rejected like the
    // malformed inputs.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // Empty input, an unclosed object, a cut-off literal, a bare top-level string and bytes that
    // are not valid UTF-8 must all fail.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("{"), QByteArray("nul"), QByteArray("\"text\""),
                                    QByteArray("{\"a\":\"\xff\xfe\"}"), deep}) {
        // Only the first 40 bytes are printed, so the 10,000-byte case keeps the failure message
        // short.
        EXPECT_THROW(parseJson(bytes), DecodeError) << bytes.left(40).toStdString();
    }
}

TEST(Json, IntegersMustBeIntegralAndInRange)
{
    const auto read = [](const char *json) {
        // Each case wraps the literal as the value of "n" and reads it back as an integer under a
        // reader labelled "x".
        return JsonReader(parseJson(QByteArray("{\"n\":") + json + "}"), u"x"_s).integer("n"_L1);
    };
    EXPECT_EQ(read("42"), 42);
    EXPECT_EQ(read("-7"), -7);
    // 9007199254740993 is 2^53 + 1, which a double cannot represent, so this passes only if the
    // integer keeps full 64-bit precision.
    EXPECT_EQ(read("9007199254740993"), 9007199254740993LL);
    // Fractions, values outside the 64-bit range such as 1e300 and -1e19, a quoted number, a
    // boolean, null and an array are all errors.
    for (const char *bad : {"1.5", "1e300", "\"3\"", "true", "null", "[]", "-1e19"})
        EXPECT_THROW(read(bad), DecodeError) << bad;
}

TEST(Json, ErrorsNameTheField)
{
    try {
        JsonReader(parseJson(R"({"a":{"b":1}})"), {}).string("a"_L1);
        FAIL();
    } catch (const DecodeError &error) {
        // Reading "a" as a string fails because "a" holds an object, and the message must quote
        // the key.
        EXPECT_TRUE(error.message().contains(u"\"a\""_s)) << error.what();
    }
    EXPECT_THROW(JsonReader(parseJson(R"({"a":1})"), {}).string("b"_L1), DecodeError);
}

// Valid JSON that a double cannot hold fails only its own field, not the document.
TEST(Json, NumbersBeyondADoubleReadAsNull)
{
    const QByteArray huge = QByteArray(400, '7');
    // 1e400, -1e400 and the 400-digit number overflow a double, and 1e-400 underflows; each
    // becomes null while neighbours like "b":2 survive.
    const QJsonArray read = parseJson("[{\"a\":1e400,\"b\":2},-1e400, " + huge + ",1e-400,{\"a\":3}]").toArray();
    EXPECT_EQ(read, (QJsonArray{QJsonObject{{u"a"_s, QJsonValue::Null}, {u"b"_s, 2}}, QJsonValue::Null,
                                QJsonValue::Null, QJsonValue::Null, QJsonObject{{u"a"_s, 3}}}));
    // A number that is not well formed is still an error.
    for (const QByteArray &bad : {QByteArray("[01]"), QByteArray("[-]"), QByteArray("[1e]")})
        EXPECT_THROW(parseJson(bad), DecodeError) << bad.constData();
}

TEST(Json, ACutListKeepsItsWholeElements)
{
    struct Case {
        QByteArray bytes;
        std::optional<QJsonArray> expected;
    };
    const Case cases[] = {
        {R"( [{"a":"x,]}"},[1,2],{"b":)", QJsonArray{QJsonObject{{u"a"_s, u"x,]}"_s}}, QJsonArray{1, 2}}},
        {R"([1,{"s":"\"],"},3])", QJsonArray{1, QJsonObject{{u"s"_s, u"\"],"_s}}, 3}},
        {"[1,2", QJsonArray{1}},
        {"[1,oops,3]", QJsonArray{1}},
        {"[", QJsonArray{}},
        {R"({"a":[1]})", std::nullopt},
        {"", std::nullopt},
    };
    // The elements completed before a cut or a bad element are kept, so "[1,oops,3]" gives [1];
    // commas and brackets inside strings, escaped quotes included, end nothing; input that is not
    // an array gives nullopt.
    for (const Case &c : cases)
        EXPECT_EQ(salvageListElements(c.bytes), c.expected) << c.bytes.constData();
}
