// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AtomicFile.h"
#include "model/PlayHistory.h"
#include "model/SupportDirectory.h"

#include "core/ManualClock.h"

#include "TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

Record record(const QString &id, Record::Kind kind = Record::Kind::album)
{
    return Record::make(id, u"spotify:x:"_s + id, kind, u"Title "_s + id, u"Artist"_s, std::nullopt, std::nullopt, {});
}

QList<LibraryItem> items(const PlayHistory &history)
{
    QList<LibraryItem> result;
    for (const PlayHistoryEntry &entry : history.entries())
        result.append(entry.item);
    return result;
}

// Waits for the writer pool first so any queued save has landed before reading. A missing or
// unopenable file comes back as empty bytes, the same as an empty file.
QByteArray historyFile()
{
    fileWriterPool().waitForDone();
    QFile file(supportPath(PlayHistory::fileName()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits for the pool first so a save still queued from an earlier step cannot overwrite the
// planted bytes afterwards. The ASSERT_TRUE returns only from this helper, not from the calling
// test.
void writeHistoryFile(const QByteArray &bytes)
{
    fileWriterPool().waitForDone();
    QFile file(supportPath(PlayHistory::fileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets its own temporary home, so supportPath resolves into a fresh directory. The
// manual clock moves only when advanced, which lets the tests compare exact times.
class PlayHistoryTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
    ManualClock clock;
};

} // namespace

namespace velloran {
// Lets gtest print a LibraryItem by its description when an EXPECT_EQ on items fails.
void PrintTo(const LibraryItem &item, std::ostream *out)
{
    *out << item.description().toStdString();
}
} // namespace velloran

TEST_F(PlayHistoryTest, APlayedItemMovesToTheFrontWithItsNewTime)
{
    PlayHistory history(clock);
    // Counts one emission per record call, including the repeat of A, so three in all.
    QSignalSpy changed(&history, &PlayHistory::entriesChanged);
    history.record(record(u"A"_s));
    clock.advanceSeconds(10);
    history.record(record(u"B"_s));
    clock.advanceSeconds(10);
    // Playing A again moves it ahead of B rather than adding a second entry, so the list stays at
    // two items.
    history.record(record(u"A"_s));

    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(items(history), (QList{LibraryItem::album(u"A"_s), LibraryItem::album(u"B"_s)}));
    // The front entry carries the time of its latest play, 20 seconds after the start, not the
    // time of its first play.
    EXPECT_EQ(history.entries().front().playedAt, clock.now());

    // The reread must wait for the background save, or it could find the file from an earlier
    // record call.
    fileWriterPool().waitForDone();
    PlayHistory reread(clock);
    EXPECT_EQ(reread.entries(), history.entries());
}

TEST_F(PlayHistoryTest, AnAlbumAndAPlaylistWithOneIdAreTwoEntries)
{
    PlayHistory history(clock);
    history.record(record(u"same"_s, Record::Kind::album));
    history.record(record(u"same"_s, Record::Kind::playlist));
    // Kind is part of an entry's identity, so both entries stay, with the later play (the
    // playlist) first.
    EXPECT_EQ(items(history), (QList{LibraryItem::playlist(u"same"_s), LibraryItem::album(u"same"_s)}));
}

TEST_F(PlayHistoryTest, KeepsTheFiftyMostRecent)
{
    PlayHistory history(clock);
    // Records ids 0 through 50, which is 51 plays. The cap of 50 drops the oldest, "0", leaving
    // "50" at the front and "1" at the back.
    for (int i = 0; i < 51; ++i)
        history.record(record(QString::number(i)));
    ASSERT_EQ(history.entries().size(), 50);
    EXPECT_EQ(history.entries().front().item, LibraryItem::album(u"50"_s));
    EXPECT_EQ(history.entries().back().item, LibraryItem::album(u"1"_s));
    EXPECT_EQ(QJsonDocument::fromJson(historyFile()).array().size(), 50);
}

// The file lists ids 0 to 59 in order, and all 60 are loaded without trimming. After one play
// there are 51 entries: "new" then 0 to 48 are kept, so "48" ends up last.
TEST_F(PlayHistoryTest, ALongerFileIsReadWholeAndTrimmedAtTheNextPlay)
{
    QJsonArray array;
    for (int i = 0; i < 60; ++i)
        array.append(PlayHistoryEntry{LibraryItem::playlist(QString::number(i)), clock.now()}.toJson());
    writeHistoryFile(QJsonDocument(array).toJson());

    PlayHistory history(clock);
    EXPECT_EQ(history.entries().size(), 60);
    history.record(record(u"new"_s));
    EXPECT_EQ(history.entries().size(), 50);
    EXPECT_EQ(history.entries().back().item, LibraryItem::playlist(u"48"_s));
}

TEST_F(PlayHistoryTest, AnUnreadableFileGivesAnEmptyHistoryAndIsReplaced)
{
    // Empty, not JSON, an object instead of a list, a cut-off list, and null. Each must give an
    // empty history whose next play writes a file that reads back as A alone.
    const QByteArray cases[] = {
        "", "not json", "{\"item\":1}", "[", "null",
    };
    for (const QByteArray &bytes : cases) {
        writeHistoryFile(bytes);
        PlayHistory history(clock);
        EXPECT_TRUE(history.entries().isEmpty()) << bytes.constData();
        history.record(record(u"A"_s));
        fileWriterPool().waitForDone();
        PlayHistory reread(clock);
        EXPECT_EQ(items(reread), QList{LibraryItem::album(u"A"_s)}) << bytes.constData();
    }
}

// The history lives only on this machine: one entry spoilt by hand or by another version
// must not cost the others, nor, through the next play, lose them for good.
TEST_F(PlayHistoryTest, AnEntryThatCannotBeReadIsLeftOutAndTheRestKept)
{
    // Each value parses as JSON but cannot become an entry. For example, 5e10 seconds is 5e19
    // nanoseconds, above the signed 64-bit limit of about 9.2e18.
    const QByteArray spoilt[] = {
        R"({"item":{"album":{"_0":"x"}},"playedAt":1e300})",
        // Beyond what the clock's 64-bit nanoseconds can hold.
        R"({"item":{"album":{"_0":"x"}},"playedAt":5e10})",
        R"({"item":5,"playedAt":5})",
        R"({"item":{},"playedAt":5})",
        R"({"item":{"album":{"_0":"x"}}})",
        R"({"item":{"album":{"_0":"x"}},"playedAt":"yesterday"})",
        "null",
        "[]",
    };
    // Entries are stamped one, two and three hours before now, so the list is newest first.
    const QList<LibraryItem> good{LibraryItem::album(u"a"_s), LibraryItem::playlist(u"b"_s), LibraryItem::album(u"c"_s)};
    for (const QByteArray &bad : spoilt) {
        SCOPED_TRACE(bad.constData());
        QJsonArray array;
        for (int i = 0; i < good.size(); ++i)
            array.append(PlayHistoryEntry{good[i], clock.now() - std::chrono::hours(i + 1)}.toJson());
        // Compact encoding makes "},{" mark the first boundary between entries. Adding 2 to its
        // index lands on the second entry's opening brace, where the spoilt element and a comma
        // are inserted.
        QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
        // The spoilt entry sits between the first and the second.
        bytes.insert(bytes.indexOf("},{") + 2, bad + ',');
        // Confirms the whole file still parses as a four-element list, so only the spoilt entry is
        // at fault.
        ASSERT_EQ(QJsonDocument::fromJson(bytes).array().size(), 4);
        writeHistoryFile(bytes);

        PlayHistory history(clock);
        EXPECT_EQ(items(history), good);
        // The second kept entry keeps its own time, two hours back, so dropping the spoilt element
        // does not shift the others.
        EXPECT_EQ(history.entries().at(1).playedAt, clock.now() - std::chrono::hours(2));
        history.record(record(u"new"_s));
        fileWriterPool().waitForDone();
        // The rewritten file holds the new play followed by the three good entries; the spoilt one
        // is gone for good.
        EXPECT_EQ(items(PlayHistory(clock)), (QList{LibraryItem::album(u"new"_s)} + good));
    }
}

// A pipe would block the start for ever and a link to /dev/zero would read without end; a
// link to a good history elsewhere is not followed either. Each starts empty and the next
// play puts a regular file of ours in its place, leaving the link's target alone.
TEST_F(PlayHistoryTest, OnlyARegularFileWithinTheBoundIsRead)
{
    const QString path = supportPath(PlayHistory::fileName());
    const QString outside = home.path() + u"/elsewhere.json"_s;
    const QByteArray good = R"([{"item":{"album":{"_0":"a"}},"playedAt":5}])";
    // Each case plants something at the history's path. The last pads good content with
    // fileSizeLimit spaces, so the file is strictly larger than the limit.
    const QList<std::pair<const char *, std::function<void()>>> cases{
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0); }},
        {"link to a good history",
         [&] {
             ASSERT_TRUE(writeFileAtomically(outside, good));
             ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"file beyond the bound",
         [&] { writeHistoryFile(good + QByteArray(PlayHistory::fileSizeLimit, ' ')); }},
    };
    for (const auto &[what, plant] : cases) {
        SCOPED_TRACE(what);
        // Waiting before the removal keeps a save still pending from the previous case from
        // recreating the file after it has been removed.
        fileWriterPool().waitForDone();
        QFile::remove(path);
        plant();
        PlayHistory history(clock);
        EXPECT_TRUE(history.entries().isEmpty());
        history.record(record(u"B"_s));
        fileWriterPool().waitForDone();
        // The play replaced the pipe or link with a regular file that reads back as B alone.
        EXPECT_EQ(items(PlayHistory(clock)), QList{LibraryItem::album(u"B"_s)});
    }
    // After the last case the path holds a regular file of ours whose content begins as a JSON
    // list of objects.
    EXPECT_EQ(historyFile().left(2), "[{");
    QFile outsideFile(outside);
    ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
    // The link's target still holds exactly the bytes written there, so the history never wrote
    // through the link.
    EXPECT_EQ(outsideFile.readAll(), good);
}

TEST_F(PlayHistoryTest, FileHoldsTheItemAndTheSecondsSince2001)
{
    PlayHistory history(clock);
    history.record(record(u"A"_s));
    const QJsonArray stored = QJsonDocument::fromJson(historyFile()).array();
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject entry = stored.first().toObject();
    EXPECT_EQ(entry.value("item"_L1).toObject(), LibraryItem::album(u"A"_s).toJson());
    // A double compare, since the stored seconds are a JSON number and may carry rounding.
    EXPECT_DOUBLE_EQ(entry.value("playedAt"_L1).toDouble(), toReferenceSeconds(clock.now()));
}

// The history exists only on this machine. A file that cannot be read as a whole keeps the
// entries written before its fault and is renamed aside, bytes untouched, before the next
// play writes the name; a fault inside one entry costs that entry alone.
TEST_F(PlayHistoryTest, ASpoiltFileKeepsItsGoodEntriesAndIsSetAsideUntouched)
{
    // Entry a (42 bytes) is stamped 5 and b (45 bytes) is stamped 4, so a comes first in the file.
    // The list whole is 90 bytes long.
    const QByteArray a = R"({"item":{"album":{"_0":"a"}},"playedAt":5})";
    const QByteArray b = R"({"item":{"playlist":{"_0":"b"}},"playedAt":4})";
    const QByteArray whole = '[' + a + ',' + b + ']';
    struct Case {
        const char *what;
        QByteArray bytes;
        QList<LibraryItem> kept;
        bool setAside;
    };
    // For "cut in half", left(45 + 10) keeps "[", all of a and the comma, but only 11 bytes of b.
    // That is why only a is kept and the file is set aside.
    const Case cases[] = {
        {"1e400 in one entry", '[' + a + R"(,{"item":{"album":{"_0":"x"}},"playedAt":1e400},)" + b + ']',
         {LibraryItem::album(u"a"_s), LibraryItem::playlist(u"b"_s)}, false},
        {"a 400-digit number in one entry",
         '[' + a + R"(,{"item":{"album":{"_0":"x"}},"playedAt":)" + QByteArray(400, '9') + "}," + b + ']',
         {LibraryItem::album(u"a"_s), LibraryItem::playlist(u"b"_s)}, false},
        {"cut in half", whole.left(whole.size() / 2 + 10), {LibraryItem::album(u"a"_s)}, true},
        {"padded past the bound", whole + QByteArray(PlayHistory::fileSizeLimit, ' '), {}, true},
        {"not a list", R"({"item":{"album":{"_0":"a"}}})", {}, true},
    };
    const QString path = supportPath(PlayHistory::fileName());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fileWriterPool().waitForDone();
        // Removing the whole support directory clears any file set aside by an earlier case, so
        // the expected name has no suffix.
        QDir(supportDirectory()).removeRecursively();
        writeHistoryFile(c.bytes);

        PlayHistory history(clock);
        EXPECT_EQ(items(history), c.kept);
        // The decision to set the file aside is made by the constructor, before any play is
        // recorded.
        EXPECT_EQ(history.setAsideAs().has_value(), c.setAside);
        history.record(record(u"new"_s));
        fileWriterPool().waitForDone();
        EXPECT_EQ(items(PlayHistory(clock)), QList{LibraryItem::album(u"new"_s)} + c.kept);
        if (c.setAside) {
            // Named by the local date of the clock's now.
            const QString day = QDateTime::fromSecsSinceEpoch(800000000).date().toString(Qt::ISODate);
            EXPECT_EQ(history.setAsideAs(), u"history.json.unreadable-"_s + day);
            QFile kept(supportPath(history.setAsideAs().value_or(QString())));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // The set-aside copy holds the planted bytes exactly.
            EXPECT_EQ(kept.readAll(), c.bytes);
        }
    }
}

// A second spoilt file on the same day does not replace the first one set aside.
TEST_F(PlayHistoryTest, FilesSetAsideOnOneDayKeepTheirOwnNames)
{
    writeHistoryFile("[{");
    // A temporary history is enough: constructing it sets the spoilt file aside even though
    // nothing is played.
    const std::optional<QString> first = PlayHistory(clock).setAsideAs();
    writeHistoryFile("[{{");
    const std::optional<QString> second = PlayHistory(clock).setAsideAs();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The second name is the first name followed by a dash and more text, so it cannot overwrite
    // the first.
    EXPECT_TRUE(second->startsWith(*first + u'-'));
    QFile firstFile(supportPath(*first));
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), "[{");
}
