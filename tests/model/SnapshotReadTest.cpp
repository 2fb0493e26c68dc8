#include "model/LibrarySnapshot.h"
#include "model/SnapshotPieces.h"

#include "core/Json.h"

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
    const std::optional<QList<SnapshotPiece>> pieces = cutSnapshot(QByteArrayView(file), pieceBytes);
    if (!pieces)
        return std::nullopt;
    QStringList texts;
    for (const SnapshotPiece &piece : *pieces)
        texts.append(pieceText(piece));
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
    const std::optional<QList<SnapshotPiece>> pieces = cutSnapshot(bytes, 256 * 1024);
    ASSERT_TRUE(pieces);
    ASSERT_GT(pieces->size(), 3) << "the file is read in several pieces";

    const LibrarySnapshot whole = LibrarySnapshot::fromJson(parseJson(bytes));
    EXPECT_EQ(whole.saved.size(), 3000);
    EXPECT_EQ(whole.playlists.size(), 600);
    EXPECT_EQ(whole.records.size(), 300);
    expectSame(LibrarySnapshot::read(bytes), whole);

    // Indented, the file is read whole, to the same.
    const QByteArray indented = QJsonDocument(parseJson(bytes).toObject()).toJson(QJsonDocument::Indented);
    expectSame(LibrarySnapshot::read(indented), whole);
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
