// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds the engine puts on what the page sends; the field rules themselves are
// exercised through the real bridge in the sound tests.

#include "playback/PlayerPageMessage.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

QJsonObject message(const QString &type, const QJsonObject &data)
{
    // Wraps data in the type/data envelope that parsePageMessage reads.
    return QJsonObject{{u"type"_s, type}, {u"data"_s, data}};
}

EngineState stateFrom(const QJsonObject &data)
{
    // A default Instant is enough because these tests look only at field bounds.
    const auto parsed = parsePageMessage(message(u"state"_s, data), Instant{});
    // EXPECT rather than ASSERT so that, if parsing fails, the caller still gets a default
    // EngineState and its own check reports too.
    EXPECT_TRUE(parsed && std::holds_alternative<page_message::State>(*parsed));
    return parsed ? std::get<page_message::State>(*parsed).state : EngineState{};
}

} // namespace

TEST(PlayerPageMessage, OversizedValuesFromThePageAreDropped)
{
    // 100,000 characters, far above every limit checked below.
    const QString huge(100'000, u'x');
    // An over-long URI is dropped outright, not cut, while a normal one passes unchanged.
    EXPECT_FALSE(stateFrom({{u"uri"_s, huge}}).trackURI);
    EXPECT_EQ(stateFrom({{u"uri"_s, u"spotify:track:ok"_s}}).trackURI, u"spotify:track:ok"_s);

    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(u"spotify:track:p"_s);
    // A list is dropped whole, whether it has too many entries (5000) or a single entry that is
    // too long.
    EXPECT_TRUE(stateFrom({{u"previous"_s, many}}).previousURIs.isEmpty());
    EXPECT_TRUE(stateFrom({{u"previous"_s, QJsonArray{u"spotify:track:a"_s, huge}}}).previousURIs.isEmpty());
    EXPECT_EQ(stateFrom({{u"previous"_s, QJsonArray{u"spotify:track:a"_s}}}).previousURIs, QStringList{u"spotify:track:a"_s});

    EXPECT_FALSE(stateFrom({{u"context"_s, huge}}).contextURI);
    // Names are cut to 300 characters rather than dropped.
    EXPECT_EQ(stateFrom({{u"title"_s, huge}}).trackTitle.size(), 300) << "a name is cut to what a label shows";
    EXPECT_EQ(stateFrom({{u"artist"_s, huge}}).trackArtist.size(), 300);

    const auto ready = parsePageMessage(message(u"ready"_s, {{u"device_id"_s, huge}}), Instant{});
    ASSERT_TRUE(ready);
    // An over-long device_id still yields a Ready message, with no device id in it.
    EXPECT_FALSE(std::get<page_message::Ready>(*ready).deviceID);

    const auto error = parsePageMessage(message(u"error"_s, {{u"message"_s, huge}}), Instant{});
    ASSERT_TRUE(error);
    // An error message is cut to 2000 characters.
    EXPECT_EQ(std::get<page_message::Error>(*error).message.size(), 2000);
}

TEST(PlayerPageMessage, PositionsOutsideTheIntegerRangeAreZero)
{
    // 9.3e18 is just past the qint64 maximum of about 9.22e18, so it counts as outside the range
    // and yields 0, as the ±1e300 values do.
    for (const double value : {1e300, -1e300, 9.3e18, -9.3e18})
        EXPECT_EQ(stateFrom({{u"position"_s, value}}).positionMs, 0) << value;
    // An in-range fraction is truncated: 86,400,000.99 gives 86,400,000.
    EXPECT_EQ(stateFrom({{u"position"_s, 86'400'000.99}}).positionMs, 86'400'000);
}
