// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/EntryFilter.h"
#include "model/FindIndex.h"
#include "model/FindText.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures: a list of titles as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

ShelfEntry album(const QString &title, const QString &artist)
{
    static int next = 0;
    return {LibraryItem::album(u"a%1"_s.arg(next++)), title, artist, std::nullopt, std::nullopt, std::nullopt, 0};
}

ShelfEntry playlist(const QString &name, const QString &owner)
{
    static int next = 0;
    return {LibraryItem::playlist(u"p%1"_s.arg(next++)), name, owner, std::nullopt, std::nullopt, std::nullopt, 0};
}

QList<ShelfEntry> library()
{
    QList<ShelfEntry> entries{
        album(u"Harbour Lights"_s, u"Mara Lind"_s),
        album(u"Abbey Road"_s, u"The Beatles"_s),
        album(u"Help Me Rhonda"_s, u"The Shorelines"_s),
        album(u"Beatles Forever"_s, u"Tomas Vey"_s),
        album(u"Help!"_s, u"The Beatles"_s),
        album(u"Lemonade"_s, u"Beyoncé"_s),
        album(u"Ágætis byrjun"_s, u"Sigur Rós"_s),
        album(u"Don't Look Back"_s, u"Motörhead"_s),
        album(u"Lights Out"_s, u"Harbourmaster"_s),
        playlist(u"Rainy Day Mix"_s, u"Juno Marsh"_s),
        playlist(u"Beatles for the Road"_s, u"Mara"_s),
    };
    for (int i = 1; i <= 11; ++i)
        entries.append(album(u"Orchard %1"_s.arg(i), u"Ada Kestrel"_s));
    return entries;
}

QStringList titles(const FindIndex &index, const std::vector<FindIndex::EntryId> &ids)
{
    QStringList out;
    for (const FindIndex::EntryId id : ids)
        out.append(index.entries().at(id).title);
    return out;
}

struct Case {
    const char *query;
    QStringList expected; // best first
};

} // namespace

TEST(FindIndex, FindsByWordPrefixesBestFirst)
{
    const FindIndex index(library());
    const QStringList adaFirstEight{u"Orchard 1"_s, u"Orchard 2"_s, u"Orchard 3"_s, u"Orchard 4"_s,
                                    u"Orchard 5"_s, u"Orchard 6"_s, u"Orchard 7"_s, u"Orchard 8"_s};
    const Case cases[] = {
        // Prefixes of any word of the title or the artist, in any case.
        {"harb", {u"Harbour Lights"_s, u"Lights Out"_s}},
        {"LIGHTS", {u"Lights Out"_s, u"Harbour Lights"_s}},
        {"lind", {u"Harbour Lights"_s}},
        // Every typed word must begin a word, in any order.
        {"lind harb", {u"Harbour Lights"_s}},
        {"out harbour", {u"Lights Out"_s}},
        {"harb zz", {}},
        // Accents, ligatures and letters without a decomposition are typed plainly.
        {"beyonce", {u"Lemonade"_s}},
        {"Beyoncé", {u"Lemonade"_s}},
        {"agaetis", {u"Ágætis byrjun"_s}},
        {"sigur ros", {u"Ágætis byrjun"_s}},
        {"motorhead", {u"Don't Look Back"_s}},
        // An apostrophe joins its word.
        {"dont", {u"Don't Look Back"_s}},
        {"don't l", {u"Don't Look Back"_s}},
        // A leading "the" is not needed, and not required: a title beginning with the words,
        // then an artist beginning with them, then the rest.
        {"the beatles",
         {u"Beatles Forever"_s, u"Beatles for the Road"_s, u"Abbey Road"_s, u"Help!"_s}},
        {"beatles", {u"Beatles Forever"_s, u"Beatles for the Road"_s, u"Abbey Road"_s, u"Help!"_s}},
        {"the help", {u"Help!"_s, u"Help Me Rhonda"_s}},
        // The exact title first, though later on the shelves.
        {"help", {u"Help!"_s, u"Help Me Rhonda"_s}},
        // Words all in the title before words spread over title and artist.
        {"road beat", {u"Beatles for the Road"_s, u"Abbey Road"_s}},
        // Playlists by name and by owner.
        {"rainy mix", {u"Rainy Day Mix"_s}},
        {"juno", {u"Rainy Day Mix"_s}},
        {"mara", {u"Harbour Lights"_s, u"Beatles for the Road"_s}},
        // An artist with many records gives the first eight in the library's order.
        {"ada kestrel", adaFirstEight},
        {"kes", adaFirstEight},
        {"orchard 11", {u"Orchard 11"_s}},
        // Nothing that matches, nothing typed.
        {"zebra", {}},
        {"", {}},
        {" -- ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(index, findMatches(index, QString::fromUtf8(c.query))), c.expected) << c.query;
}

// A collection where many titles begin with the same letters as the one wanted.
TEST(FindIndex, WholeWordsAndATypedTheRankAbovePrefixes)
{
    QList<ShelfEntry> entries;
    for (int i = 1; i <= 12; ++i)
        entries.append(album(u"Quarry %1"_s.arg(i), u"Quill Ensemble"_s));
    entries.append(album(u"Lovely Day"_s, u"Ora Vance"_s));
    entries.append(album(u"Endless Love"_s, u"Ora Vance"_s));
    entries.append(album(u"The Quiet Harbour"_s, u"Mara Lind"_s));
    entries.append(album(u"Quiet Songs"_s, u"The Quills"_s));
    const FindIndex index(entries);
    const Case cases[] = {
        // What was typed with its "The" first, then titles and artists beginning without it.
        {"the q",
         {u"The Quiet Harbour"_s, u"Quarry 1"_s, u"Quarry 2"_s, u"Quarry 3"_s, u"Quarry 4"_s, u"Quarry 5"_s,
          u"Quarry 6"_s, u"Quarry 7"_s}},
        {"the qui", {u"The Quiet Harbour"_s, u"Quiet Songs"_s, u"Quarry 1"_s, u"Quarry 2"_s, u"Quarry 3"_s,
                     u"Quarry 4"_s, u"Quarry 5"_s, u"Quarry 6"_s}},
        // A typed word found whole comes before words it only begins.
        {"love", {u"Endless Love"_s, u"Lovely Day"_s}},
        {"quiet", {u"The Quiet Harbour"_s, u"Quiet Songs"_s}},
        {"quill", {u"Quarry 1"_s, u"Quarry 2"_s, u"Quarry 3"_s, u"Quarry 4"_s, u"Quarry 5"_s, u"Quarry 6"_s,
                   u"Quarry 7"_s, u"Quarry 8"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(index, findMatches(index, QString::fromUtf8(c.query))), c.expected) << c.query;
}

TEST(FindIndex, AnEmptyLibraryFindsNothing)
{
    const FindIndex index{QList<ShelfEntry>{}};
    for (const char *query : {"a", "the", "the beatles", ""})
        EXPECT_TRUE(findMatches(index, QString::fromUtf8(query)).empty()) << query;
}

// A search narrowed character by character, word by word and back gives what a fresh search
// of each query gives.
TEST(FindIndex, TypingNarrowsToWhatAFreshSearchFinds)
{
    const FindIndex index(library());
    FindSearch search(index);
    const QStringList typed{u"t"_s,        u"th"_s,        u"the"_s,        u"the "_s,    u"the b"_s,
                            u"the be"_s,   u"the bea"_s,   u"the beat"_s,   u"the beat r"_s, u"the beat ro"_s,
                            u"the beat r"_s, u"the beat"_s, u"the"_s,        u"h"_s,       u"ha"_s,
                            u"har"_s,      u"har l"_s,     u"har li"_s,     u"har lin"_s, u"ha"_s,
                            u"o"_s,        u"or"_s,        u"orchard"_s,    u"orchard 1"_s, u"orchard 11"_s};
    for (const QString &query : typed) {
        const std::vector<FindIndex::EntryId> narrowed = search.search(query);
        EXPECT_EQ(titles(index, narrowed), titles(index, findMatches(index, query))) << query.toStdString();
    }
}

TEST(FindText, FoldsWordsAndKeys)
{
    using find::foldedWords;
    EXPECT_EQ(foldedWords(u"Beyoncé – Lemonade"), (std::vector<QString>{u"beyonce"_s, u"lemonade"_s}));
    EXPECT_EQ(foldedWords(u"Straße · Mø · Œuvre"), (std::vector<QString>{u"strasse"_s, u"mo"_s, u"oeuvre"_s}));
    EXPECT_EQ(foldedWords(u"ＡＢＣ ①"), (std::vector<QString>{u"abc"_s, u"1"_s}));
    EXPECT_EQ(find::foldedKey(foldedWords(u"The Beatles!")), u"beatles"_s);
    EXPECT_EQ(find::foldedKey(foldedWords(u"The The")), u"the"_s);
    EXPECT_EQ(find::foldedKey(foldedWords(u"the")), u"the"_s);
}

// A filter keeps every entry that matches, in the list's order, past the find's eight.
TEST(EntryFilter, KeepsEveryMatchInOrder)
{
    EntryFilter filter(library());
    const auto kept = [&](const char *typed) {
        QStringList out;
        const std::vector<bool> &keep = filter.keep(QString::fromUtf8(typed));
        for (std::size_t i = 0; i < keep.size(); ++i) {
            if (keep[i])
                out.append(filter.entries().at(qsizetype(i)).title);
        }
        return out;
    };
    EXPECT_EQ(kept("").size(), library().size());
    EXPECT_EQ(kept("ada").size(), 11);
    EXPECT_EQ(kept("the beatles"), (QStringList{u"Abbey Road"_s, u"Beatles Forever"_s, u"Help!"_s, u"Beatles for the Road"_s}));
    EXPECT_TRUE(kept("zebra").isEmpty());
    EXPECT_EQ(kept("  ").size(), library().size());
}
