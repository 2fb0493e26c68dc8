// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Record.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

// Milliseconds in one minute, the unit of every track duration here.
constexpr qint64 minute = 60'000;

// Builds tracks t0, t1 and so on, one for each given duration in milliseconds.
QList<Track> tracksOf(const QList<qint64> &durations)
{
    QList<Track> tracks;
    for (qsizetype i = 0; i < durations.size(); ++i)
        tracks.append({u"spotify:track:t%1"_s.arg(i), u"Track %1"_s.arg(i), u"Artist"_s, durations[i]});
    return tracks;
}

// Builds an album whose sides Record::make computes from the given durations.
Record recordOf(const QList<qint64> &durations)
{
    return Record::make(u"r1"_s, u"spotify:album:r1"_s, Record::Kind::album, u"Title"_s, u"Artist"_s, std::nullopt,
                        std::nullopt, tracksOf(durations));
}

// Ranges are half-open (first, second), so second minus first is the number of tracks on a side.
QList<qsizetype> sideSizes(const QList<qint64> &durations)
{
    QList<qsizetype> sizes;
    for (const TrackRange &range : sideRanges(durations))
        sizes.append(range.second - range.first);
    return sizes;
}

struct SplitCase {
    const char *name;
    QList<qint64> durations;
    QList<qsizetype> sizes;
};

} // namespace

TEST(SideRanges, SplitsByTheRule)
{
    // From these cases: a total of up to sixty minutes gives two sides, and anything longer aims
    // for four, with one track for each side when there are fewer tracks. The cut goes where the
    // running total is nearest half. For 10, 10 and 10 minutes, half is 15: cutting after one
    // track (10) or after two (20) are both 5 off, and the earlier cut wins, giving {1, 2}.
    const QList<SplitCase> cases = {
        {"no tracks", {}, {}},
        {"one track of three hours", {180 * minute}, {1}},
        {"two tracks of ten minutes", {4 * minute, 6 * minute}, {1, 1}},
        {"exactly sixty minutes gives two sides", {15 * minute, 15 * minute, 15 * minute, 15 * minute}, {2, 2}},
        {"one more millisecond gives four", {15 * minute, 15 * minute, 15 * minute, 15 * minute + 1}, {1, 1, 1, 1}},
        {"five tracks of 150 minutes", {30 * minute, 30 * minute, 30 * minute, 30 * minute, 30 * minute},
         {1, 1, 1, 1, 1}},
        {"even boundary", {10 * minute, 10 * minute, 10 * minute, 10 * minute}, {2, 2}},
        {"nearest boundary", {10 * minute, 20 * minute, 10 * minute, 20 * minute}, {2, 2}},
        {"tie goes to the earlier cut", {10 * minute, 10 * minute, 10 * minute}, {1, 2}},
        {"three tracks of seventy minutes", {20 * minute, 30 * minute, 20 * minute}, {1, 1, 1}},
        {"many short tracks", QList<qint64>(20, 3 * minute), {10, 10}},
    };
    // The case name is printed with each failure, since the loop has no other marker.
    for (const SplitCase &c : cases)
        EXPECT_EQ(sideSizes(c.durations), c.sizes) << c.name;
}

TEST(SideRanges, EveryCutLeavesATrackForTheSidesToCome)
{
    // One huge track at the front must not starve the later sides.
    const QList<qint64> durations = {200 * minute, 1 * minute, 1 * minute, 1 * minute};
    // The 200-minute first track asks for four sides, and each of the three short tracks still
    // gets a side of its own.
    const QList<TrackRange> ranges = sideRanges(durations);
    ASSERT_EQ(ranges.size(), 4);
    for (const TrackRange &range : ranges)
        EXPECT_GT(range.second, range.first);
    // The last range ends at 4, the track count, so every track is covered.
    EXPECT_EQ(ranges.back().second, 4);
}

TEST(Record, SidesCarryOffsetsIndicesAndLetters)
{
    // The five tracks total 65 minutes, which is over an hour, so four sides are expected.
    const Record record = recordOf({4 * minute, 5 * minute, 6 * minute, 20 * minute, 30 * minute});
    ASSERT_EQ(record.sides.size(), 4);
    EXPECT_EQ(record.tracks(), tracksOf({4 * minute, 5 * minute, 6 * minute, 20 * minute, 30 * minute}));
    qsizetype seen = 0;
    for (const Side &side : record.sides) {
        // Each side's index must equal its position in the record's list of sides.
        EXPECT_EQ(side.index, record.sides.indexOf(side));
        ASSERT_EQ(side.startOffsets.size(), side.tracks.size());
        qint64 offset = 0;
        for (qsizetype i = 0; i < side.tracks.size(); ++i) {
            // A start offset is the sum of the durations of the earlier tracks on the same side,
            // starting from 0.
            EXPECT_EQ(side.startOffsets[i], offset);
            offset += side.tracks[i].durationMs;
        }
        EXPECT_EQ(side.durationMs, offset);
        seen += side.tracks.size();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(Side::letter(0), u"A"_s);
    EXPECT_EQ(Side::letter(1), u"B"_s);
    EXPECT_EQ(Side::letter(25), u"Z"_s);
    // Letters wrap after Z, so index 26 is A again.
    EXPECT_EQ(Side::letter(26), u"A"_s);
}

TEST(Side, LocateClampsIntoTheSide)
{
    // The three tracks total 6 s. Half is 3 s, and the cut after two tracks lands exactly on it,
    // so side A holds the first two tracks.
    const Side side = recordOf({1000, 2000, 3000}).sides.at(0); // tracks of 1 s and 2 s
    ASSERT_EQ(side.tracks.size(), 2);
    struct Case {
        qint64 ms;
        SidePosition expected;
    };
    // Times below 0 clamp to the start. Times at or past the side's 3000 ms end clamp to the last
    // millisecond of the last track, {1, 1999}. 1000 ms falls at the start of track 1.
    for (const Case &c : {Case{-50, {0, 0}}, Case{0, {0, 0}}, Case{999, {0, 999}}, Case{1000, {1, 0}},
                          Case{2500, {1, 1500}}, Case{3000, {1, 1999}}, Case{1'000'000, {1, 1999}}})
        EXPECT_EQ(side.locate(c.ms), c.expected) << c.ms;
    // An empty side locates any time at {0, 0}.
    EXPECT_EQ(Side{}.locate(500), (SidePosition{0, 0}));
    const Side tiny = recordOf({1}).sides.at(0);
    // A 1 ms track has only millisecond 0 in it, so any later time clamps there.
    EXPECT_EQ(tiny.locate(10), (SidePosition{0, 0}));
}

TEST(DurationText, FormatsMinutesAndHours)
{
    // Times are truncated to whole seconds, and anything below 0 shows as 0:00. From 3'600'000 ms
    // the hours appear. For example, 4'000'000 ms is 66 min 40 s, shown as 1:06:40.
    const QList<std::pair<qint64, QString>> cases = {
        {-5, u"0:00"_s},          {0, u"0:00"_s},           {999, u"0:00"_s},         {59'999, u"0:59"_s},
        {2'527'000, u"42:07"_s},  {3'599'999, u"59:59"_s},  {3'600'000, u"1:00:00"_s}, {3'725'000, u"1:02:05"_s},
        {4'000'000, u"1:06:40"_s}, {36'000'000, u"10:00:00"_s},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(durationText(ms), text) << ms;
}

TEST(RecordCoding, RoundTripsAndRebuildsTheSides)
{
    Record record = recordOf({10 * minute, 25 * minute, 20 * minute, 15 * minute});
    record.artworkURL = QUrl(u"https://images.example/cover.jpg"_s);
    record.year = u"1971"_s;
    const QJsonObject coded = record.toJson();
    // Sides are not stored, since fromJson rebuilds them from the tracks, as the equality below
    // shows.
    EXPECT_FALSE(coded.contains("sides"_L1));
    // The kind is stored as an object whose single key names it and holds an empty object.
    EXPECT_EQ(coded.value("kind"_L1).toObject(), (QJsonObject{{"album"_L1, QJsonObject{}}}));
    EXPECT_EQ(Record::fromJson(coded), record);

    const Record plain = Record::make(u"p"_s, u"spotify:playlist:p"_s, Record::Kind::playlist, u"Mix"_s, u"me"_s,
                                      std::nullopt, std::nullopt, {});
    const QJsonObject plainCoded = plain.toJson();
    // Unset optional fields are left out of the JSON entirely, while an empty track list is still
    // written.
    EXPECT_FALSE(plainCoded.contains("artworkURL"_L1));
    EXPECT_FALSE(plainCoded.contains("year"_L1));
    EXPECT_EQ(plainCoded.value("tracks"_L1).toArray().size(), 0);
    const Record back = Record::fromJson(plainCoded);
    EXPECT_TRUE(back.sides.isEmpty());
    EXPECT_EQ(back, plain);
}

TEST(RecordCoding, StoredTracksAreNotFilteredAgain)
{
    QJsonObject coded = recordOf({1000, 2000}).toJson();
    // An episode with zero duration and a local track are both kept on decoding, so fromJson takes
    // the stored list as it is.
    coded.insert("tracks"_L1, QJsonArray{Track{u"spotify:episode:e"_s, u""_s, u""_s, 0}.toJson(),
                                         Track{u"local:x"_s, u"x"_s, u""_s, 5}.toJson()});
    EXPECT_EQ(Record::fromJson(coded).tracks().size(), 2);
}

TEST(RecordCoding, RejectsMalformedRecords)
{
    const QJsonObject good = recordOf({1000, 2000}).toJson();
    auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject copy = good;
        copy.insert(QLatin1StringView(key), value);
        return copy;
    };
    auto without = [&](const char *key) {
        QJsonObject copy = good;
        copy.remove(QLatin1StringView(key));
        return copy;
    };
    // The track has uri, artist and duration but no title.
    const QJsonObject trackWithoutTitle{{"uri"_L1, u"spotify:track:x"_s}, {"artist"_L1, u""_s}, {"durationMs"_L1, 5}};
    const QList<std::pair<const char *, QJsonValue>> cases = {
        {"id missing", without("id")},
        {"uri missing", without("uri")},
        {"kind missing", without("kind")},
        {"tracks missing", without("tracks")},
        {"title of the wrong type", with("title", 5)},
        {"artwork not text", with("artworkURL", QJsonArray{})},
        {"kind as text", with("kind", u"album"_s)},
        {"kind with both keys", with("kind", QJsonObject{{"album"_L1, QJsonObject{}}, {"playlist"_L1, QJsonObject{}}})},
        {"kind empty", with("kind", QJsonObject{})},
        {"kind unknown", with("kind", QJsonObject{{"single"_L1, QJsonObject{}}})},
        {"track without title", with("tracks", QJsonArray{trackWithoutTitle})},
        {"track duration fractional", with("tracks", QJsonArray{QJsonObject{{"uri"_L1, u"u"_s}, {"title"_L1, u""_s},
                                                                             {"artist"_L1, u""_s}, {"durationMs"_L1, 1.5}}})},
        {"track duration huge", with("tracks", QJsonArray{QJsonObject{{"uri"_L1, u"u"_s}, {"title"_L1, u""_s},
                                                                       {"artist"_L1, u""_s}, {"durationMs"_L1, 9.2e18}}})},
        {"track not an object", with("tracks", QJsonArray{7})},
        {"not an object", QJsonArray{}},
    };
    // Every case must throw DecodeError and never yield a partial record.
    for (const auto &[name, value] : cases)
        EXPECT_THROW(Record::fromJson(value), DecodeError) << name;

    // Two keys, no key and an unknown single key all report the same one-key message, as this loop
    // expects.
    for (const char *kind : {R"({"album":{},"playlist":{}})", "{}", R"({"other":{}})"}) {
        QJsonObject copy = good;
        copy.insert("kind"_L1, QJsonDocument::fromJson(kind).object());
        try {
            Record::fromJson(copy);
            ADD_FAILURE() << kind;
        } catch (const DecodeError &error) {
            EXPECT_EQ(error.message(), u"Invalid number of keys found, expected one."_s) << kind;
        }
    }
}
