// SPDX-License-Identifier: GPL-3.0-or-later
// The support folder, atomic private writes and the clean-up after a killed write.

#include "model/AtomicFile.h"
#include "model/OwnFolder.h"
#include "model/RegularFile.h"
#include "model/SupportDirectory.h"

#include "TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThreadPool>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike; checks on content alone cannot tell them apart.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The POSIX mode bits of a file, 0600 and the like.
unsigned mode(const QString &path)
{
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the type bits.
    // stat follows links, so for a link this is the target's mode, and a failed stat gives 0,
    // which never matches an expected mode such as 0600.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The type bits of what the name itself holds, without following a link.
mode_t entryType(const QString &path)
{
    // Masking with S_IFMT keeps only the entry type, so a symlink reads as S_IFLNK even when its
    // target is a regular file, and a missing entry gives 0.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Turns a path into the local file-name encoding that the raw POSIX calls below (symlink, mkfifo,
// chmod) take.
QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// Checks that the support folder is checked each time it is asked for, not only when it is first
// made.
TEST(SupportDirectory, IsCreatedPrivateEveryTimeItIsAskedFor)
{
    test::TemporaryHome home;
    const QString path = supportDirectory();
    EXPECT_TRUE(path.endsWith(u"/Velloran"_s));
    EXPECT_TRUE(path.startsWith(home.path()));
    EXPECT_EQ(mode(path), 0700u);

    // The folder is removed and made again by hand, with its mode then forced to 0777 on the next
    // line, because mkpath's mode depends on the umask. The later supportPath call must then bring
    // it back to 0700.
    ASSERT_TRUE(QDir(path).removeRecursively());
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    // supportPath only joins the name onto the folder; the file itself need not exist.
    EXPECT_EQ(supportPath(u"library.json"_s), path + u"/library.json"_s);
    EXPECT_EQ(mode(path), 0700u);
}

// A chmod to 0644 followed by a second write that reads back 0600 shows that the old file is
// replaced as a whole, with fresh permissions, rather than rewritten in place.
TEST(AtomicFile, WritesPrivateFilesAndReplacesWholeFiles)
{
    test::TemporaryHome home;
    const QString path = supportPath(u"notes.json"_s);
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_EQ(contents(path), "first");
    EXPECT_EQ(mode(path), 0600u);

    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(mode(path), 0600u);

    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(writeFileAtomically(home.path() + u"/missing/folder/file"_s, "x"));
}

// Fifty writes are queued before any of them is awaited, and the final content must be "49", the
// data of the last one started. If the pool could run them out of order, an earlier number could
// land last.
TEST(AtomicFile, BackgroundWritesLandInTheOrderTheyStarted)
{
    test::TemporaryHome home;
    const QString path = supportPath(u"order.json"_s);
    for (int i = 0; i < 50; ++i)
        writeFileInBackground(path, QByteArray::number(i));
    // This writer's producer returns an empty optional, so it writes nothing, and its result is
    // expected to be false. The file keeps "49".
    auto skipped = writeFileInBackground(path, [] { return std::optional<QByteArray>(); });
    // Waiting on the shared writer pool is needed before reading; otherwise the file could still
    // hold an earlier number or not exist yet.
    fileWriterPool().waitForDone();
    EXPECT_EQ(contents(path), "49");
    EXPECT_FALSE(skipped.result());
}

TEST(AtomicFile, RemovesOnlyTheTemporaryFilesOfAKilledWrite)
{
    test::TemporaryHome home;
    const QString dir = supportDirectory();
    // Judging by what is expected to remain, a leftover is the base name, a literal dot and
    // exactly six letters or digits. "toolong7" has seven, the "X" in "library.jsonXAb12Cd" stands
    // where the dot should be, and "history.json" is a different base, so those three stay, along
    // with the two plain base names.
    const QStringList names{u"library.json"_s, u"library.json.Ab12Cd"_s, u"library.json.toolong7"_s,
                            u"history.json.x1y2z3"_s, u"0123456789abcdef0123456789abcdef.QwErTy"_s,
                            u"0123456789abcdef0123456789abcdef"_s, u"library.jsonXAb12Cd"_s};
    for (const QString &name : names)
        ASSERT_TRUE(writeFileAtomically(dir + u'/' + name, "x"));

    removeLeftoverTemporaryFiles(dir, u"library.json"_s);
    // The second form takes a regular expression for the base, so any 32-hex-digit name counts as
    // a base. Here that removes "….QwErTy" and keeps the bare hex name.
    removeLeftoverTemporaryFiles(dir, QRegularExpression(u"[0-9a-f]{32}"_s));

    QStringList left = QDir(dir).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{u"0123456789abcdef0123456789abcdef"_s, u"history.json.x1y2z3"_s, u"library.json"_s,
                                 u"library.json.toolong7"_s, u"library.jsonXAb12Cd"_s}));
}

// For each kind of entry planted at the name, the write must leave a regular 0600 file holding the
// new data, and it must not touch the outside file through a link.
TEST(AtomicFile, ReplacesWhateverStandsAtTheNameWithARegularFileOfItsOwn)
{
    struct Case {
        const char *what;
        // An ASSERT inside the lambda ends only the lambda; the loop still runs the rest of that
        // case.
        std::function<void(const QString &path, const QString &outside)> plant;
        // True when the old entry is renamed to "history.json.aside-…" instead of being replaced
        // outright: the folder and the pipe, not the links or the read-only file.
        bool movedAside;
    };
    const QList<Case> cases{
        {"link to a file elsewhere",
         [](const QString &path, const QString &outside) { ASSERT_EQ(::symlink(name(outside).constData(), name(path).constData()), 0); },
         false},
        {"dangling link",
         [](const QString &path, const QString &outside) {
             ASSERT_EQ(::symlink(name(outside + u".missing"_s).constData(), name(path).constData()), 0);
         },
         false},
        {"read-only file",
         [](const QString &path, const QString &) {
             ASSERT_TRUE(writeFileAtomically(path, "old"));
             ASSERT_EQ(::chmod(name(path).constData(), 0400), 0);
         },
         false},
        {"folder",
         [](const QString &path, const QString &) {
             ASSERT_TRUE(QDir().mkpath(path + u"/inside"_s));
         },
         true},
        {"pipe", [](const QString &path, const QString &) { ASSERT_EQ(::mkfifo(name(path).constData(), 0600), 0); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh home, so entries moved aside in one case are not counted in the
        // next.
        test::TemporaryHome home;
        const QString outside = home.path() + u"/system-file"_s;
        // The outside file is set to 0644, so a chmod or write that went through the link would
        // show up in the last two checks.
        ASSERT_TRUE(writeFileAtomically(outside, "precious"));
        ::chmod(name(outside).constData(), 0644);
        const QString path = supportPath(u"history.json"_s);
        c.plant(path, outside);

        ASSERT_TRUE(writeFileAtomically(path, "[]"));
        EXPECT_EQ(entryType(path), mode_t(S_IFREG));
        EXPECT_EQ(contents(path), "[]");
        EXPECT_EQ(mode(path), 0600u);
        EXPECT_EQ(contents(outside), "precious");
        EXPECT_EQ(mode(outside), 0644u);

        // QDir::System is needed so that a moved-aside pipe, which is neither a file nor a folder,
        // shows up in the listing.
        const QStringList aside = QDir(supportDirectory()).entryList({u"history.json.aside-*"_s}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), c.movedAside ? 1 : 0) << aside.join(u' ').toStdString();
        // A second write finds its own file and simply replaces it.
        ASSERT_TRUE(writeFileAtomically(path, "[1]"));
        EXPECT_EQ(contents(path), "[1]");
        // One entry, or two with the moved-aside one, shows that the second write made no new
        // aside entry and left no temporary file behind.
        EXPECT_EQ(QDir(supportDirectory()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
                  c.movedAside ? 2 : 1);
    }
}

// A link planted as a folder of ours (the artwork cache) once had every cover and colour
// written wherever it pointed.
TEST(OwnFolder, WhateverIsNotAFolderOfOursIsMovedAsideAndNothingIsReachedThroughALink)
{
    // Here the case name decides whether something is expected to be moved aside: every case
    // except "nothing".
    struct Case {
        const char *what;
        std::function<void(const QString &path, const QString &outside)> plant;
    };
    const QList<Case> cases{
        {"link to a folder elsewhere",
         [](const QString &path, const QString &outside) { ASSERT_EQ(::symlink(name(outside).constData(), name(path).constData()), 0); }},
        {"dangling link",
         [](const QString &path, const QString &outside) {
             ASSERT_EQ(::symlink(name(outside + u"/missing"_s).constData(), name(path).constData()), 0);
         }},
        {"file", [](const QString &path, const QString &) { ASSERT_TRUE(writeFileAtomically(path, "not a folder")); }},
        {"pipe", [](const QString &path, const QString &) { ASSERT_EQ(::mkfifo(name(path).constData(), 0600), 0); }},
        {"nothing", [](const QString &, const QString &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryHome home;
        const QString outside = home.path() + u"/elsewhere"_s;
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(writeFileAtomically(outside + u"/cover"_s, "precious"));
        const QString path = supportPath(u"Artwork"_s);
        c.plant(path, outside);

        // open must end with a real 0700 folder at the name, so even a link to a real folder is
        // moved aside rather than followed.
        const OwnFolder folder = OwnFolder::open(supportDirectory(), u"Artwork"_s);
        ASSERT_TRUE(folder.isOpen());
        EXPECT_EQ(folder.path(), path);
        EXPECT_EQ(entryType(path), mode_t(S_IFDIR));
        EXPECT_EQ(mode(path), 0700u);
        const QStringList aside = QDir(supportDirectory()).entryList({u"Artwork.aside-*"_s}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), qstrcmp(c.what, "nothing") == 0 ? 0 : 1);

        // The new folder starts empty; nothing reached through the old link is readable. The bound
        // of 100 bytes is well above any content used here.
        EXPECT_FALSE(folder.read(u"cover"_s, 100));
        ASSERT_TRUE(folder.write(u"cover"_s, "ours"));
        EXPECT_EQ(folder.read(u"cover"_s, 100), QByteArray("ours"));
        EXPECT_EQ(contents(path + u"/cover"_s), "ours");
        EXPECT_EQ(contents(outside + u"/cover"_s), "precious");
        // Only the planted "cover" is listed outside, so nothing was created through the link
        // either.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"cover"_s});

        // A file inside that is a link is neither read, nor listed, nor written through.
        ASSERT_EQ(::symlink(name(outside + u"/cover"_s).constData(), name(path + u"/linked"_s).constData()), 0);
        // The link points at a regular file, yet it is refused, so the check is on the entry
        // itself and does not follow the link.
        EXPECT_FALSE(folder.read(u"linked"_s, 100));
        QStringList listed;
        for (const OwnFolder::File &file : folder.files(QRegularExpression(u".*"_s)))
            listed.append(file.name);
        EXPECT_EQ(listed, QStringList{u"cover"_s});
        // Writing to the linked name swaps the link for a regular file of the folder's own, and
        // the target keeps "precious".
        ASSERT_TRUE(folder.write(u"linked"_s, "ours too"));
        EXPECT_EQ(entryType(path + u"/linked"_s), mode_t(S_IFREG));
        EXPECT_EQ(contents(outside + u"/cover"_s), "precious");
    }
}

TEST(OwnFolder, ListsDatesAndRemovesItsRegularFiles)
{
    test::TemporaryHome home;
    const OwnFolder folder = OwnFolder::open(supportDirectory(), u"Artwork"_s);
    // Besides the hex-named file, colours.json and a folder with a hex name are added, so the
    // listing must filter on both the pattern and the entry type.
    ASSERT_TRUE(folder.write(u"0123456789abcdef0123456789abcdef"_s, "12345"));
    ASSERT_TRUE(folder.write(u"colours.json"_s, "{}"));
    ASSERT_TRUE(QDir().mkdir(folder.path() + u"/fedcba9876543210fedcba9876543210"_s));
    // 1,000,000,000 s plus 250 ms. The equality check at 243 shows that the stored time keeps
    // milliseconds.
    const Instant when = Instant{std::chrono::seconds{1'000'000'000}} + std::chrono::milliseconds{250};
    ASSERT_TRUE(folder.setModified(u"0123456789abcdef0123456789abcdef"_s, when));

    // The hex-named folder matches the pattern too, but only regular files are listed, so the
    // count is one.
    const QList<OwnFolder::File> covers = folder.files(QRegularExpression(u"[0-9a-f]{32}"_s));
    ASSERT_EQ(covers.size(), 1);
    EXPECT_EQ(covers[0].name, u"0123456789abcdef0123456789abcdef"_s);
    EXPECT_EQ(covers[0].bytes, 5);
    EXPECT_EQ(covers[0].modified, when);

    EXPECT_TRUE(folder.remove(covers[0].name));
    // Removing a name that is already gone reports false.
    EXPECT_FALSE(folder.remove(covers[0].name));
    EXPECT_TRUE(folder.files(QRegularExpression(u"[0-9a-f]{32}"_s)).isEmpty());
    // The dot is escaped so that the pattern matches only the literal name.
    EXPECT_EQ(folder.files(QRegularExpression(u"colours\\.json"_s)).size(), 1);
}

// readRegularFile gives the bytes only for a regular file, reached without a link, whose size is
// within the bound. A 10-byte file passes with a bound of 10 and fails with 9.
TEST(RegularFile, ReadsOnlyRegularFilesWithinTheBound)
{
    test::TemporaryHome home;
    const QString dir = supportDirectory();
    ASSERT_TRUE(writeFileAtomically(dir + u"/good"_s, "0123456789"));
    ASSERT_TRUE(writeFileAtomically(dir + u"/empty"_s, {}));
    ASSERT_EQ(::mkfifo(name(dir + u"/pipe"_s).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", name(dir + u"/zeros"_s).constData()), 0);
    ASSERT_EQ(::symlink("good", name(dir + u"/link"_s).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(dir + u"/folder"_s));

    EXPECT_EQ(readRegularFile(dir + u"/good"_s, 10), QByteArray("0123456789"));
    // An empty regular file yields an empty result that still counts as read, unlike the failures
    // below.
    EXPECT_EQ(readRegularFile(dir + u"/empty"_s, 10), QByteArray());
    for (const char *unreadable : {"good", "pipe", "zeros", "link", "folder", "missing"}) {
        SCOPED_TRACE(unreadable);
        // Only "good" takes the tight bound of 9 bytes; for the others 1024 is ample, so their
        // failure comes from the kind of entry, not from size.
        const qint64 bound = qstrcmp(unreadable, "good") == 0 ? 9 : 1024;
        EXPECT_FALSE(readRegularFile(dir + u'/' + QString::fromLatin1(unreadable), bound));
    }
    // Refused even though it is named directly rather than through a link: it is a device, not a
    // regular file, and reads from it would never end.
    EXPECT_FALSE(readRegularFile(u"/dev/zero"_s, 1024));
}
