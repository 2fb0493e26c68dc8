// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibrarySnapshot.h"
#include "model/SnapshotPieceReader.h"
#include "model/SnapshotPieces.h"

#include "core/Json.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

QString pieceText(const SnapshotPiece &piece)
{
    const char *list = piece.list == SnapshotPiece::List::saved       ? "saved"
                       : piece.list == SnapshotPiece::List::playlists ? "playlists"
                                                                      : "records";
    return QString::fromLatin1(list) + u':' + QString::fromUtf8(piece.elements);
}

std::optional<QStringList> cut(const char *file, qsizetype pieceBytes = 1)
{
    const std::optional<SnapshotCut> made = cutSnapshot(QByteArrayView(file), pieceBytes);
    if (!made)
        return std::nullopt;
    QStringList texts;
    for (const SnapshotPiece &piece : made->pieces)
        texts.append(pieceText(piece));
    if (made->fullWalkAt)
        texts.append(u"fullWalkAt:"_s + QString::number(*made->fullWalkAt));
    return texts;
}

// The library's file for `albums` saved albums, a fifth as many playlists and a tenth as many
// records, with odd elements among them: large enough to be read in several pieces.
QByteArray largeSnapshot(int albums)
{
    QJsonArray saved, playlists, records;
    for (int i = 0; i < albums; ++i) {
        const QString id = u"album%1"_s.arg(i);
        QJsonArray images;
        for (const int width : {640, 300, 64})
            images.append(QJsonObject{{u"url"_s, u"https://i.test/%1/%2"_s.arg(id).arg(width)}, {u"width"_s, width}});
        saved.append(QJsonObject{{u"added_at"_s, u"2020-01-02T03:04:05Z"_s},
                                 {u"album"_s, QJsonObject{{u"id"_s, id},
                                                          {u"uri"_s, QString(u"spotify:album:"_s + id)},
                                                          {u"name"_s, u"Album \"%1\", [side] {b}\\"_s.arg(i)},
                                                          {u"artists"_s, QJsonArray{QJsonObject{{u"name"_s, u"Nico"_s}}}},
                                                          {u"images"_s, images}}}});
        if (i % 5 == 0) {
            const QString list = u"list%1"_s.arg(i);
            playlists.append(QJsonObject{{u"id"_s, list}, {u"name"_s, u"Mix \u00e9t\u00e9 %1"_s.arg(i)},
                                         {u"owner"_s, QJsonObject{{u"id"_s, u"me"_s}}}});
        }
        if (i % 10 == 0) {
            QJsonArray tracks;
            for (int t = 0; t < 8; ++t)
                tracks.append(QJsonObject{{u"uri"_s, u"spotify:track:%1x%2"_s.arg(i).arg(t)},
                                          {u"title"_s, u"Track %1"_s.arg(t)},
                                          {u"artist"_s, u"Nico"_s},
                                          {u"durationMs"_s, 200000 + t}});
            records.append(QJsonObject{{u"id"_s, id}, {u"uri"_s, QString(u"spotify:album:"_s + id)},
                                       {u"kind"_s, QJsonObject{{u"album"_s, QJsonObject{}}}},
                                       {u"title"_s, u"Album %1"_s.arg(i)}, {u"artist"_s, u"Nico"_s},
                                       {u"tracks"_s, tracks}});
        }
        // Odd elements, each left out by either reading.
        if (i % 97 == 50) {
            saved.append(QJsonValue::Null);
            saved.append(QJsonObject{{u"album"_s, 5}});
            playlists.append(QJsonObject{{u"name"_s, u"no id"_s}});
            records.append(QJsonObject{{u"id"_s, 5}});
        }
    }
    const QJsonObject file{{u"saved"_s, saved}, {u"playlists"_s, playlists}, {u"records"_s, records}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

void expectSame(const LibrarySnapshot &read, const LibrarySnapshot &whole)
{
    EXPECT_EQ(read.saved, whole.saved);
    EXPECT_EQ(read.playlists, whole.playlists);
    EXPECT_EQ(read.records, whole.records);
}

// The file read only by simdjson, every piece of a few bytes; nothing when it is not cut or a
// piece does not parse there.
std::optional<LibrarySnapshot> readBySimdjson(const QByteArray &bytes)
{
    const std::optional<SnapshotCut> cut = cutSnapshot(bytes, 16);
    if (!cut)
        return std::nullopt;
    SnapshotPieceReader reader;
    LibrarySnapshot all;
    for (const SnapshotPiece &piece : cut->pieces) {
        std::optional<LibrarySnapshot> read = reader.read(piece);
        if (!read)
            return std::nullopt;
        all.saved.append(read->saved);
        all.playlists.append(read->playlists);
        all.records.append(read->records);
    }
    return all;
}

QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A snapshot holding `element` in each of its three lists.
QByteArray everywhere(const QByteArray &element)
{
    return "{\"saved\":[" + element + "],\"playlists\":[" + element + "],\"records\":[" + element + "]}";
}

} // namespace

TEST(SnapshotPieces, CutsOnlyBetweenTheElementsOfTheThreeLists)
{
    // Brackets, braces, commas and escaped quotes inside strings are no boundaries.
    EXPECT_EQ(cut(R"({"saved":[1,{"a":"],\"x,"},[2,3]],"playlists":[],"records":["\\",null]})"),
              QStringList({u"saved:1"_s, uR"(saved:{"a":"],\"x,"})"_s, u"saved:[2,3]"_s, uR"(records:"\\")"_s,
                           u"records:null"_s}));
    // The lists in any order; the pieces in the file's.
    EXPECT_EQ(cut(R"({"records":[1],"playlists":[2],"saved":[3]})"),
              QStringList({u"records:1"_s, u"playlists:2"_s, u"saved:3"_s}));
    // A piece takes whole elements until it holds at least as many bytes as asked.
    EXPECT_EQ(cut(R"({"saved":[10,20,30,40,5],"playlists":[],"records":[]})", 4),
              QStringList({u"saved:10,20"_s, u"saved:30,40"_s, u"saved:5"_s}));
    // The time of the last full walk, wherever it stands among the lists.
    EXPECT_EQ(cut(R"({"fullWalkAt":-1765000000123,"playlists":[],"records":[],"saved":[1]})"),
              QStringList({u"saved:1"_s, u"fullWalkAt:-1765000000123"_s}));
    EXPECT_EQ(cut(R"({"saved":[1],"playlists":[],"records":[],"fullWalkAt":0})"),
              QStringList({u"saved:1"_s, u"fullWalkAt:0"_s}));
}

TEST(SnapshotPieces, AnyOtherFrameIsLeftWhole)
{
    const std::string deep = R"({"saved":[)" + std::string(65, '[') + std::string(65, ']') + R"(],"playlists":[],"records":[]})";
    const char *const others[] = {
        R"( {"saved":[],"playlists":[],"records":[]})",
        R"({"saved":[],"playlists":[],"records":[]} )",
        R"({"saved": [],"playlists":[],"records":[]})",
        R"({"saved":[],"playlists":[]})",
        R"({"saved":[],"saved":[],"records":[]})",
        R"({"saved":[],"playlists":[],"records":[],"other":[]})",
        R"({"saved":[],"playlists":[],"records":[],"fullWalkAt":1,"fullWalkAt":2})",
        R"({"saved":[],"playlists":[],"records":[],"fullWalkAt":1.5})",
        R"({"saved":[],"playlists":[],"records":[],"fullWalkAt":01})",
        R"({"saved":[],"playlists":[],"records":[],"fullWalkAt":1234567890123456789})",
        R"({"saved":[],"playlists":[],"records":[],"fullWalkAt":"1"})",
        R"({"saved":[],"playlists":[],"fullWalkAt":1})",
        R"({"saved":[],"playlists":[],"records":[],})",
        R"({"sav\u0065d":[],"playlists":[],"records":[]})",
        R"({"saved":{},"playlists":[],"records":[]})",
        R"({"saved":[1,,2],"playlists":[],"records":[]})",
        R"({"saved":[1,],"playlists":[],"records":[]})",
        R"({"saved":[,1],"playlists":[],"records":[]})",
        R"({"saved":[1}],"playlists":[],"records":[]})",
        R"({"saved":["a],"playlists":[],"records":[]})",
        R"({"saved":[1)",
        deep.c_str(),
        "[]",
        "",
    };
    for (const char *other : others)
        EXPECT_FALSE(cut(other)) << other;
}

TEST(SnapshotRead, ReadsInPiecesWhatTheWholeParseReads)
{
    const QByteArray bytes = largeSnapshot(3000);
    const std::optional<SnapshotCut> cut = cutSnapshot(bytes, 256 * 1024);
    ASSERT_TRUE(cut);
    ASSERT_GT(cut->pieces.size(), 3) << "the file is read in several pieces";

    const LibrarySnapshot whole = LibrarySnapshot::fromJson(parseJson(bytes));
    EXPECT_EQ(whole.saved.size(), 3000);
    EXPECT_EQ(whole.playlists.size(), 600);
    EXPECT_EQ(whole.records.size(), 300);
    expectSame(LibrarySnapshot::read(bytes), whole);

    // Indented, the file is read whole, to the same.
    const QByteArray indented = QJsonDocument(parseJson(bytes).toObject()).toJson(QJsonDocument::Indented);
    expectSame(LibrarySnapshot::read(indented), whole);
}

// The file is written an element at a time, byte for byte as the whole document's encoding.
TEST(SnapshotWrite, EncodesAsTheWholeDocumentDoes)
{
    const LibrarySnapshot large = LibrarySnapshot::read(largeSnapshot(300));
    ASSERT_FALSE(large.records.isEmpty());
    LibrarySnapshot walked = large;
    walked.fullWalkAt = Instant{std::chrono::milliseconds{-1765000000123}};
    LibrarySnapshot onlyRecords;
    onlyRecords.records = large.records;
    for (const LibrarySnapshot &snapshot : {large, walked, onlyRecords, LibrarySnapshot{}}) {
        const QByteArray bytes = snapshot.encoded();
        EXPECT_EQ(bytes, QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact));
        const LibrarySnapshot read = LibrarySnapshot::read(bytes);
        expectSame(read, snapshot);
        EXPECT_EQ(read.fullWalkAt, snapshot.fullWalkAt);
    }
}

// A file as the library writes it, every album with its first page of tracks (texts of every
// width, fields left out, other kinds of uri, links to more pages), is read by either reader
// and written again byte for byte.
TEST(SnapshotWrite, AFileWithTracksIsWrittenAgainByteForByte)
{
    const QStringList names{u"Blue"_s, u"Été indien"_s, u"東京の夜 🎵"_s, u""_s, u"Ærø ÿ"_s};
    QJsonArray saved;
    for (int i = 0; i < 400; ++i) {
        const QString id = u"album%1"_s.arg(i);
        const QJsonArray artists{QJsonObject{{u"name"_s, names.at(i % names.size())}}};
        QJsonArray items;
        for (int t = 0; t < 12; ++t) {
            QJsonObject track{{u"uri"_s, (t == 7 ? u"spotify:local:::x:%1"_s : u"spotify:track:%1"_s).arg(i * 12 + t)},
                              {u"name"_s, names.at((i + t) % names.size())},
                              {u"duration_ms"_s, 90000 + i * 37 + t},
                              {u"artists"_s, t % 5 == 4 ? QJsonArray{} : artists},
                              {u"is_playable"_s, t != 3},
                              {u"is_local"_s, t == 7},
                              {u"type"_s, t == 7 ? u"episode"_s : u"track"_s}};
            if (t == 9)
                track.remove(u"duration_ms"_s);
            if (t == 10)
                track = QJsonObject{{u"name"_s, u"only a name"_s}};
            items.append(track);
        }
        const QJsonValue next = i % 3 ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(u"https://api.test/v1/albums/%1/tracks?offset=12"_s.arg(id));
        const QJsonObject album{{u"id"_s, id},
                                {u"uri"_s, QString(u"spotify:album:"_s + id)},
                                {u"name"_s, names.at(i % names.size())},
                                {u"artists"_s, artists},
                                {u"tracks"_s, QJsonObject{{u"items"_s, items}, {u"next"_s, next}}}};
        saved.append(QJsonObject{{u"added_at"_s, u"2020-01-02T03:04:05Z"_s}, {u"album"_s, album}});
    }
    const QByteArray file = QJsonDocument(QJsonObject{{u"saved"_s, saved}, {u"playlists"_s, QJsonArray{}},
                                                      {u"records"_s, QJsonArray{}}})
                                .toJson(QJsonDocument::Compact);
    const LibrarySnapshot read = LibrarySnapshot::read(file);
    ASSERT_EQ(read.saved.size(), 400);
    EXPECT_EQ(read.encoded(), file);
    EXPECT_EQ(LibrarySnapshot::fromJson(parseJson(file)).encoded(), file);
}

TEST(SnapshotRead, AFileThatDoesNotParseFailsAsItAlwaysHas)
{
    const QByteArray good = largeSnapshot(3000);
    const qsizetype middle = good.indexOf("\"Album \\\"1500");
    ASSERT_GT(middle, 0);
    // Each damage lies inside one element far into the file, where only that piece sees it.
    const QByteArray damages[] = {"\"x\" ", "\"\xff\xfe", "tru", "-"};
    for (const QByteArray &damage : damages) {
        QByteArray bytes = good;
        bytes.replace(middle, 1, damage);
        EXPECT_THROW(parseJson(bytes), DecodeError);
        EXPECT_THROW(LibrarySnapshot::read(bytes), DecodeError) << damage.toStdString();
    }
}

// Elements of every kind, each as the library writes it and with the oddities hand-edited or
// damaged files hold: fields missing, null or of the wrong type, keys given twice, numbers
// written as doubles, escapes, text beyond the first plane.
TEST(SnapshotRead, SimdjsonReadsEveryElementAsQtsParseReadsIt)
{
    const char *const elements[] = {
        // Saved albums.
        R"({"added_at":"2020-01-02T03:04:05Z","album":{"id":"a1","name":"N","artists":[{"name":"X"},null,{"name":5},{}],"images":[{"url":"u","width":640},{"url":"v","width":1.0},{"url":"w","width":1.5},{"width":3}],"release_date":"1999","tracks":{"items":[{"uri":"spotify:track:1","name":"t","duration_ms":1e5,"artists":[{"name":"X"}],"is_playable":true,"is_local":false,"type":"track"},{"duration_ms":"5"},null,{"artists":{}}],"next":null}}})",
        R"({"album":{"uri":"spotify:album:fromuri","tracks":{"items":{}}}})",
        R"({"album":{"id":"","uri":"spotify:album:"}})",
        R"({"album":{"id":5}})",
        R"({"album":null})",
        R"({"added_at":5,"album":{"id":"a"}})",
        R"({"album":{"id":"first","id":"last","name":"n","name":null,"artists":5}})",
        R"({"album":{"id":"a","tracks":{"items":[{"duration_ms":9223372036854775807},{"duration_ms":9223372036854775808},{"duration_ms":-9223372036854775808},{"duration_ms":1.5e300},{"duration_ms":-0}]}}})",
        R"({"album":{"id":"\u00e9\ud83c\udfb5\"\\\/\n","name":")" "\xef\xbf\xbf \xf0\x9f\x8e\xb5 " R"(\u0000"}})",
        // Playlists.
        R"({"id":"p1","name":"Mix","images":null,"owner":{"id":"o","display_name":"Owner"},"snapshot_id":"s"})",
        R"({"id":"p2","owner":{"display_name":"Only a name"}})",
        R"({"id":"p3","owner":{"id":null,"display_name":null}})",
        R"({"id":"p4","owner":{"id":5}})",
        R"({"id":"p5","owner":"me","snapshot_id":5})",
        R"({"uri":"spotify:playlist:p6","images":[{"url":"u"}]})",
        // Records.
        R"({"id":"r1","uri":"spotify:album:r1","kind":{"album":{}},"title":"T","artist":"A","artworkURL":"https://i.test/a%20b","year":"1984","tracks":[{"uri":"spotify:track:1","title":"t","artist":"A","durationMs":200000},{"uri":"spotify:track:2","title":"u","artist":"B","durationMs":2000000}]})",
        R"({"id":"r2","uri":"u","kind":{"playlist":{},"playlist":{}},"title":"T","artist":"A","tracks":[]})",
        R"({"id":"r3","uri":"u","kind":{"album":{},"playlist":{}},"title":"T","artist":"A","tracks":[]})",
        R"({"id":"r4","uri":"u","kind":{"album":[]},"title":"T","artist":"A","tracks":[]})",
        R"({"id":"r5","uri":"u","kind":null,"title":"T","artist":"A","tracks":[]})",
        R"({"id":"r6","uri":"u","kind":{"album":{}},"title":"T","artist":"A","tracks":[{"uri":"x","title":"t","artist":"A","durationMs":-1}]})",
        R"({"id":"r7","uri":"u","kind":{"album":{}},"title":"T","artist":"A","artworkURL":"http://[::1","tracks":[]})",
        R"({"id":"r8","uri":"u","kind":{"album":{}},"title":"T","artist":"A","year":null,"artworkURL":null,"tracks":[{"uri":"x","title":"t","artist":"A","durationMs":1000000000001}]})",
        // Neither.
        "null", "5", R"("text")", "[]", "{}",
    };
    QList<QByteArray> files;
    for (const char *element : elements)
        files.append(everywhere(element));
    // All at once, each list's elements side by side.
    QByteArray all;
    for (const char *element : elements)
        all += (all.isEmpty() ? "" : ",") + QByteArray(element);
    files.append(everywhere(all));
    files.append(largeSnapshot(200));

    for (const QByteArray &bytes : files) {
        SCOPED_TRACE(bytes.left(300).toStdString());
        const LibrarySnapshot whole = LibrarySnapshot::fromJson(parseJson(bytes));
        const std::optional<LibrarySnapshot> bySimdjson = readBySimdjson(bytes);
        ASSERT_TRUE(bySimdjson) << "simdjson takes the file";
        expectSame(*bySimdjson, whole);
        expectSame(LibrarySnapshot::read(bytes), whole);
    }
    // The elements side by side: some of each list kept, the odd ones left out (a record or a
    // saved album also reads as a playlist: it has an id).
    const LibrarySnapshot mixed = *readBySimdjson(files.at(files.size() - 2));
    EXPECT_EQ(mixed.saved.size(), 4);
    EXPECT_EQ(mixed.playlists.size(), 13);
    EXPECT_EQ(mixed.records.size(), 2);
}

// Every seed of the fuzz targets that read stored and catalogue data, as a file and as an
// element of each of the snapshot's lists: simdjson's reading gives what Qt's parse gives.
TEST(SnapshotRead, SimdjsonReadsTheFuzzCorpusAsQtsParseReadsIt)
{
    int files = 0;
    for (const char *target : {"records", "catalogue"}) {
        const QDir folder(QStringLiteral(VELLORAN_FUZZ_CORPUS "/") + QLatin1StringView(target));
        for (const QString &name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray bytes = file.readAll();
            QList<QByteArray> inputs{bytes};
            QJsonValue value;
            try {
                value = parseJson(bytes);
                inputs.append(compact(value));
                inputs.append(everywhere(compact(value)));
                // A saved album's and a playlist's own object as a saved album.
                inputs.append(everywhere("{\"album\":" + compact(value) + "}"));
            } catch (const DecodeError &) {
            }
            for (const QByteArray &input : inputs) {
                SCOPED_TRACE(name.toStdString() + ": " + input.left(200).toStdString());
                std::optional<LibrarySnapshot> whole;
                try {
                    whole = LibrarySnapshot::fromJson(parseJson(input));
                } catch (const DecodeError &) {
                }
                if (const std::optional<LibrarySnapshot> bySimdjson = readBySimdjson(input)) {
                    ASSERT_TRUE(whole) << "simdjson reads only what Qt reads";
                    expectSame(*bySimdjson, *whole);
                }
                if (whole)
                    expectSame(LibrarySnapshot::read(input), *whole);
                else
                    EXPECT_THROW(LibrarySnapshot::read(input), DecodeError);
            }
            ++files;
        }
    }
    EXPECT_GT(files, 10);
}

// What simdjson does not take, Qt reads as it always has.
TEST(SnapshotRead, WhatSimdjsonRefusesIsReadByQt)
{
    const QByteArray lone = everywhere(R"({"id":"\ud800","album":{"id":"\udc00x"},"uri":"u","kind":{"album":{}},"title":"t","artist":"a","tracks":[]})");
    EXPECT_FALSE(readBySimdjson(lone));
    const LibrarySnapshot whole = LibrarySnapshot::fromJson(parseJson(lone));
    EXPECT_EQ(whole.saved.size(), 1);
    EXPECT_EQ(whole.playlists.size(), 1);
    expectSame(LibrarySnapshot::read(lone), whole);

    const QByteArray huge = everywhere(R"({"album":{"id":"a","tracks":{"items":[{"duration_ms":123456789012345678901234567890}]}}})");
    EXPECT_FALSE(readBySimdjson(huge));
    expectSame(LibrarySnapshot::read(huge), LibrarySnapshot::fromJson(parseJson(huge)));
}

// Names the collection repeats are read once and shared by every track that has them.
TEST(SnapshotRead, RepeatedNamesAreShared)
{
    const LibrarySnapshot read = *readBySimdjson(largeSnapshot(3000));
    ASSERT_GT(read.records.size(), 2);
    const Track &first = read.records.front().sides.front().tracks.front();
    const Track &last = read.records.back().sides.back().tracks.back();
    EXPECT_EQ(first.artist, last.artist);
    EXPECT_EQ(first.artist.constData(), last.artist.constData());
    EXPECT_EQ(read.saved.front().album.artists.front().name.constData(),
              read.saved.back().album.artists.front().name.constData());

    // The tracks of an album that name the same artists share one list of them.
    const LibrarySnapshot album = *readBySimdjson(everywhere(
        R"({"album":{"id":"a","tracks":{"items":[{"name":"1","artists":[{"name":"X"},{"name":"Y"}]},{"name":"2","artists":[{"name":"X"},{"name":"Y"}]},{"name":"3","artists":[{"name":"X"}]}]}}})"));
    const QList<SpotifyTrack> &items = album.saved.front().album.tracks->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].artists->constData(), items[1].artists->constData());
    EXPECT_EQ(items[2].artists, QList<SpotifyArtist>{{u"X"_s}});
}
