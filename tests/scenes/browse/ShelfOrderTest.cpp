// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/ShelfOrder.h"

#include "TestSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;

namespace {

// The id doubles as title and artwork path, so the colour lookup can key on the URL; addedAt is
// given in reference seconds and stays unset when absent.
ShelfEntry album(const QString &id, const QString &artist, std::optional<QString> year = std::nullopt,
                 std::optional<double> addedAt = std::nullopt)
{
    ShelfEntry entry;
    entry.item = LibraryItem::album(id);
    entry.title = id;
    entry.artist = artist;
    entry.year = std::move(year);
    if (addedAt)
        entry.addedAt = fromReferenceSeconds(*addedAt);
    entry.artworkURL = QUrl(u"https://covers.test/"_s + id);
    return entry;
}

// A playlist has no artist, year, addedAt or artwork URL, so each sort shows where entries missing
// those fields end up.
ShelfEntry playlist(const QString &id)
{
    ShelfEntry entry;
    entry.item = LibraryItem::playlist(id);
    entry.title = id;
    return entry;
}

// Numbers the entries in list order, as the library does.
QList<ShelfEntry> numbered(QList<ShelfEntry> entries)
{
    // The order field is the tie-break each sort falls back on, so it is set explicitly rather
    // than taken from the list position.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].order = i;
    return entries;
}

QStringList ids(const QList<ShelfEntry> &entries)
{
    QStringList result;
    for (const ShelfEntry &entry : entries)
        result.append(entry.item.id);
    return result;
}

} // namespace

TEST(ShelfOrder, ArtistIgnoresCaseAndALeadingThe)
{
    // A leading "The" is dropped only when a space follows it, so "Theatre" keeps all its letters
    // and a bare "The" stays "the".
    EXPECT_EQ(artistSortKey(u"The Orchids"_s), u"orchids"_s);
    EXPECT_EQ(artistSortKey(u"THE ORCHIDS"_s), u"orchids"_s);
    EXPECT_EQ(artistSortKey(u"Theatre"_s), u"theatre"_s);
    EXPECT_EQ(artistSortKey(u"The"_s), u"the"_s);

    // Nico comes first, with 2000 before the missing year; the orchids sort 1987 before 1988, then
    // orchids-b (order 1) before orchids-a (order 3); theatre comes last.
    const auto entries = numbered({
        album(u"theatre"_s, u"Theatre"_s, u"1990"_s),
        album(u"orchids-b"_s, u"THE ORCHIDS"_s, u"1988"_s),
        album(u"undated"_s, u"Nico"_s),
        album(u"orchids-a"_s, u"The Orchids"_s, u"1988"_s),
        album(u"orchids-early"_s, u"the orchids"_s, u"1987"_s),
        album(u"dated"_s, u"Nico"_s, u"2000"_s),
    });
    // Equal artist keys go by year (missing last); equal artist and year keep their order.
    EXPECT_EQ(ids(sorted(ShelfSort::artist, entries)),
              (QStringList{u"dated"_s, u"undated"_s, u"orchids-early"_s, u"orchids-b"_s, u"orchids-a"_s, u"theatre"_s}));
}

TEST(ShelfOrder, ArtistsInTheOrderOfTheUsersLanguage)
{
    // Each album's id is its artist, so the id lists compare the artists' order directly; "eddie
    // Ash" and "The Fall" also check that case is ignored and "The" is dropped under every locale.
    const QStringList artists{u"Zoë Ulrich"_s, u"Åsa Lindqvist"_s, u"Émile Moreau"_s, u"Ölund"_s, u"The Fall"_s,
                              u"Ärzte"_s,      u"Oscar"_s,         u"eddie Ash"_s,    u"Adam"_s,  u"Ødegaard"_s};
    QList<ShelfEntry> entries;
    for (const QString &artist : artists)
        entries.append(album(artist, artist));
    entries = numbered(entries);
    const QStringList accentsAmongTheirLetters{u"Adam"_s,  u"Ärzte"_s,    u"Åsa Lindqvist"_s, u"eddie Ash"_s,
                                               u"Émile Moreau"_s, u"The Fall"_s, u"Ødegaard"_s, u"Ölund"_s,
                                               u"Oscar"_s, u"Zoë Ulrich"_s};
    const struct {
        QLocale locale;
        QStringList order;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), accentsAmongTheirLetters},
        {QLocale(QLocale::French, QLocale::France), accentsAmongTheirLetters},
        {QLocale(QLocale::German, QLocale::Germany), accentsAmongTheirLetters},
        {QLocale::c(), accentsAmongTheirLetters}, // no language chosen: as in English
        // Å, Ä and Ö are letters of their own after Z; Ø goes with Ö.
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         {u"Adam"_s, u"eddie Ash"_s, u"Émile Moreau"_s, u"The Fall"_s, u"Oscar"_s, u"Zoë Ulrich"_s, u"Åsa Lindqvist"_s,
          u"Ärzte"_s, u"Ødegaard"_s, u"Ölund"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(sorted(ShelfSort::artist, entries, {}, c.locale)), c.order) << c.locale.name().toStdString();
}

TEST(ShelfOrder, YearPutsMissingYearsAmongTheNines)
{
    // A missing year sorts as 9999, so none-1 (order 0), far (order 1) and none-2 (order 3) fall
    // together by order; the yearless playlist p, with order 5, follows them.
    const auto entries = numbered({
        album(u"none-1"_s, u"a"_s),
        album(u"far"_s, u"a"_s, u"9999"_s),
        album(u"y2001"_s, u"a"_s, u"2001"_s),
        album(u"none-2"_s, u"a"_s),
        album(u"y1970"_s, u"a"_s, u"1970"_s),
        playlist(u"p"_s),
    });
    EXPECT_EQ(ids(sorted(ShelfSort::year, entries)),
              (QStringList{u"y1970"_s, u"y2001"_s, u"none-1"_s, u"far"_s, u"none-2"_s, u"p"_s}));
}

TEST(ShelfOrder, RecentPutsTheNewestFirstAndUndatedInListOrder)
{
    auto entries = numbered({
        album(u"undated-late"_s, u"a"_s),
        album(u"old"_s, u"a"_s, std::nullopt, 100),
        album(u"new"_s, u"a"_s, std::nullopt, 300),
        album(u"undated-early"_s, u"a"_s),
        album(u"middle"_s, u"a"_s, std::nullopt, 200),
    });
    // After the swap, undated-early holds order 0 and undated-late holds order 3, so the undated
    // tail follows the order field rather than list position; dated entries come newest first,
    // 300, 200, 100.
    std::swap(entries[0].order, entries[3].order);
    EXPECT_EQ(ids(sorted(ShelfSort::recent, entries)),
              (QStringList{u"new"_s, u"middle"_s, u"old"_s, u"undated-early"_s, u"undated-late"_s}));
}

TEST(ShelfOrder, ColourKeysOrderHuesThenGreysThenNoColour)
{
    struct Case {
        // key is the expected colourKey: a hue in degrees for coloured values, 400 plus 100 times
        // one minus the largest channel for greys, so white gives 400, 0.5 grey 450 and black 500.
        double r, g, b, key;
    };
    const Case cases[] = {
        {1, 0, 0, 0},       {1, 1, 0, 60},     {0, 1, 0, 120},       {0, 0, 1, 240},
        {1, 0, 0.5, 330},   {1, 1, 1, 400},    {0, 0, 0, 500},       {0.5, 0.5, 0.5, 450},
        {0.58, 0.5, 0.5, 400 + (1 - 0.58) * 100},  // a delta of 0.08 is still grey
    };
    for (const Case &c : cases)
        EXPECT_NEAR(colourKey(c.r, c.g, c.b), c.key, 1e-9) << c.r << ' ' << c.g << ' ' << c.b;
    // A spread of 0.1 (0.6 against 0.5) is no longer grey and gets a hue key below 400.
    EXPECT_LT(colourKey(0.6, 0.5, 0.5), 400);
    EXPECT_EQ(colourKey(std::nullopt), 999);

    const QHash<QString, CodableColour> known{
        {u"https://covers.test/grey"_s, {0.5, 0.5, 0.5}},
        {u"https://covers.test/blue"_s, {0.1, 0.2, 0.9}},
        {u"https://covers.test/red"_s, {0.9, 0.1, 0.1}},
        {u"https://covers.test/white"_s, {1, 1, 1}},
        {u"https://covers.test/red-too"_s, {0.9, 0.1, 0.1}},
    };
    // The lookup returns nullopt for any URL it does not know, which gives that entry key 999.
    const KnownColour lookup = [&known](const QUrl &url) -> std::optional<CodableColour> {
        const auto it = known.constFind(url.toString());
        return it == known.constEnd() ? std::nullopt : std::optional(*it);
    };
    const auto entries = numbered({album(u"unknown"_s, u"a"_s), album(u"grey"_s, u"a"_s), playlist(u"no-url"_s),
                                   album(u"red-too"_s, u"a"_s), album(u"blue"_s, u"a"_s), album(u"white"_s, u"a"_s),
                                   album(u"red"_s, u"a"_s)});
    // The two reds share a key and keep their order, red-too (order 3) before red (order 6);
    // unknown and no-url both lack a colour and also fall back on order.
    EXPECT_EQ(ids(sorted(ShelfSort::colour, entries, lookup)),
              (QStringList{u"red-too"_s, u"red"_s, u"blue"_s, u"white"_s, u"grey"_s, u"unknown"_s, u"no-url"_s}));
}

TEST(ShelfOrder, FilterKeepsTheKindInItsOrder)
{
    const auto entries = numbered({playlist(u"p1"_s), album(u"a1"_s, u"x"_s), playlist(u"p2"_s), album(u"a2"_s, u"x"_s)});
    // The "all" kind returns the list unchanged, including each entry's order field.
    EXPECT_EQ(filtered(ShelfKind::all, entries), entries);
    EXPECT_EQ(ids(filtered(ShelfKind::album, entries)), (QStringList{u"a1"_s, u"a2"_s}));
    EXPECT_EQ(ids(filtered(ShelfKind::playlist, entries)), (QStringList{u"p1"_s, u"p2"_s}));
}

TEST(ShelfOrder, SettingsFallBackToTheDefaultsForUnknownValues)
{
    test::TestSettings settings;
    // An empty settings store yields the defaults.
    EXPECT_EQ(storedShelfKind(*settings), ShelfKind::all);
    EXPECT_EQ(storedShelfSort(*settings), ShelfSort::recent);

    storeShelfKind(*settings, ShelfKind::playlist);
    storeShelfSort(*settings, ShelfSort::colour);
    // Both values are stored as lowercase names.
    EXPECT_EQ(settings->value(u"shelfKind"_s).toString(), u"playlist"_s);
    EXPECT_EQ(settings->value(u"shelfSort"_s).toString(), u"colour"_s);
    EXPECT_EQ(storedShelfKind(*settings), ShelfKind::playlist);
    EXPECT_EQ(storedShelfSort(*settings), ShelfSort::colour);

    // A wrong case, a plural, an integer and an empty string are each unknown, and each falls back
    // to the defaults.
    for (const QVariant &stored : {QVariant(u"Album"_s), QVariant(u"albums"_s), QVariant(3), QVariant(u""_s)}) {
        settings->setValue(u"shelfKind"_s, stored);
        settings->setValue(u"shelfSort"_s, stored);
        EXPECT_EQ(storedShelfKind(*settings), ShelfKind::all);
        EXPECT_EQ(storedShelfSort(*settings), ShelfSort::recent);
    }
}
