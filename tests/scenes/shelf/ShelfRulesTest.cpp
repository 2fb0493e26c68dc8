// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfLists.h"
#include "scenes/shelf/ShelfRules.h"
#include "scenes/shelf/Spines.h"

#include <gtest/gtest.h>

#include <random>

using namespace velloran;
using namespace velloran::shelf;
using namespace Qt::StringLiterals;

namespace {

// Builds an entry whose artist is derived from its title, so names differ per entry. `addedDay`
// counts whole days from the reference date, and each day is 86400 seconds: day 10 becomes 864000
// seconds. With no day, `addedAt` is left unset and the entry counts as undated.
ShelfEntry entry(LibraryItem item, const QString &title, std::optional<int> addedDay = std::nullopt, qint64 order = 0)
{
    ShelfEntry e;
    e.item = std::move(item);
    e.title = title;
    e.artist = u"Artist "_s + title;
    if (addedDay)
        e.addedAt = fromReferenceSeconds(*addedDay * 86400.0);
    e.order = order;
    return e;
}

// Album entries are titled "Album " followed by the id, so a title never decides a case on its
// own.
ShelfEntry album(const QString &id, std::optional<int> addedDay = std::nullopt, qint64 order = 0)
{
    return entry(LibraryItem::album(id), u"Album "_s + id, addedDay, order);
}

ShelfEntry playlist(const QString &id, std::optional<int> addedDay = std::nullopt, qint64 order = 0)
{
    return entry(LibraryItem::playlist(id), u"Mix "_s + id, addedDay, order);
}

// Reduces entries to their item ids, so a whole ordering can be compared as one QStringList and
// printed when it fails.
QStringList ids(const QList<ShelfEntry> &entries)
{
    QStringList list;
    for (const ShelfEntry &e : entries)
        list.append(e.item.id);
    return list;
}

} // namespace

// Added days here are a 10, b 30, c 20 and p 40; d and q have none. With nothing played, the dated
// entries run newest first (p, b, c, a), then the undated ones by `order` (d at 3, q at 5).
TEST(ShelfRules, FeaturedList)
{
    const QList<ShelfEntry> library{album(u"a"_s, 10, 0), album(u"b"_s, 30, 1), album(u"c"_s, 20, 2),
                                    album(u"d"_s, std::nullopt, 3), playlist(u"p"_s, 40, 4),
                                    playlist(u"q"_s, std::nullopt, 5)};
    // Each case gives a shelf kind and a play history, then the ids and ledge title the featured
    // list must come out with.
    const struct {
        const char *name;
        ShelfKind kind;
        QList<LibraryItem> history;
        QStringList featured;
        QString title;
    } cases[] = {
        {"nothing played: newest first, then undated by order", ShelfKind::all, {}, {u"p"_s, u"b"_s, u"c"_s, u"a"_s, u"d"_s, u"q"_s}, u"Just added"_s},
        {"played first, each record once", ShelfKind::all, {LibraryItem::album(u"c"_s), LibraryItem::playlist(u"p"_s)},
         {u"c"_s, u"p"_s, u"b"_s, u"a"_s, u"d"_s, u"q"_s}, u"Spinning lately"_s},
        {"history all filtered out still says lately", ShelfKind::album, {LibraryItem::playlist(u"p"_s)},
         {u"b"_s, u"c"_s, u"a"_s, u"d"_s}, u"Spinning lately"_s},
        {"played items not on the shelves are passed over", ShelfKind::all, {LibraryItem::album(u"gone"_s), LibraryItem::album(u"d"_s)},
         {u"d"_s, u"p"_s, u"b"_s, u"c"_s, u"a"_s, u"q"_s}, u"Spinning lately"_s},
    };
    // Artist sort and an empty colour lookup are used throughout; the featured order is judged by
    // dates and history alone.
    for (const auto &c : cases) {
        const ShelfLists lists = ShelfLists::build(library, c.kind, ShelfSort::artist, {}, c.history);
        EXPECT_EQ(ids(lists.featured), c.featured) << c.name;
        EXPECT_EQ(lists.ledgeTitle, c.title) << c.name;
    }
}

// A whole import shares one added date; the ledge takes the first of it in library order,
// whatever order the shelves stand in.
TEST(ShelfRules, TheLedgeIsTheSameForEverySortWhenAddedDatesTie)
{
    // Thirty albums share day 500. The other ten get days 430 to 439, so they are older. Each
    // album's `order` is its index, which sets the library order the tie is broken by.
    QList<ShelfEntry> library;
    for (int i = 0; i < 40; ++i) {
        // The import (day 500) and ten older albums, whose titles, artists, years and colours
        // run in orders of their own.
        ShelfEntry e = entry(LibraryItem::album(u"a%1"_s.arg(i)), u"Title %1"_s.arg((i * 17) % 40),
                             i < 30 ? 500 : 400 + i, i);
        e.artist = u"Artist %1"_s.arg((i * 7) % 40);
        e.year = QString::number(1960 + (i * 13) % 40);
        e.artworkURL = QUrl(u"https://covers.invalid/%1"_s.arg(i));
        library.append(e);
    }
    // Imported with them, later in the library.
    library.append(playlist(u"p"_s, 500, 100));
    // Reads the index back from the path "/N" and spreads the hues: index 3 gives (33 % 40) / 40 =
    // 0.825. Every cover then has a colour, and the colour sort has a real order.
    const KnownColour colour = [](const QUrl &url) {
        const int i = url.path().mid(1).toInt();
        return std::optional(CodableColour{((i * 11) % 40) / 40.0, 0.5, 0.5});
    };
    // The first seven of the day-500 import, in `order`. The playlist p also has day 500, but its
    // order of 100 puts it after them, and the album kind drops it anyway.
    const QStringList expected{u"a0"_s, u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s, u"a5"_s, u"a6"_s};
    for (const ShelfKind kind : {ShelfKind::all, ShelfKind::album})
        for (const ShelfSort sort : {ShelfSort::recent, ShelfSort::artist, ShelfSort::year, ShelfSort::colour})
            EXPECT_EQ(ids(ShelfLists::build(library, kind, sort, colour, {}).featured), expected)
                << rawValue(kind).toStdString() << " " << rawValue(sort).toStdString();
}

// Nine albums, where album i is added on day i. The two played albums come first in history order,
// then the newest of the rest (7, 6, 5, 4, 2), skipping 3 and 8. The list stops at seven.
TEST(ShelfRules, FeaturedListHoldsSevenOfMany)
{
    QList<ShelfEntry> library;
    for (int i = 0; i < 9; ++i)
        library.append(album(QString::number(i), i, i));
    const QList<LibraryItem> history{LibraryItem::album(u"3"_s), LibraryItem::album(u"8"_s)};
    const QList<ShelfEntry> featured = featuredEntries(library, history);
    EXPECT_EQ(ids(featured), (QStringList{u"3"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"2"_s}));
    // A library of exactly seven entries fills all seven places.
    EXPECT_EQ(featuredEntries(library.mid(0, 7), {}).size(), 7);
    // An empty library gives an empty list even with a history, because played items must be on
    // the shelves to count.
    EXPECT_TRUE(featuredEntries({}, history).isEmpty());
}

// Albums count as LPs and playlists as custom pressings. A count of one takes the singular, and a
// zero count drops its part. Two parts are joined by a middle dot, and an empty list gives a null
// string.
TEST(ShelfRules, CollectionCaption)
{
    const struct {
        QList<ShelfEntry> shown;
        QString caption;
    } cases[] = {
        {{album(u"a"_s)}, u"1 LP"_s},
        {{album(u"a"_s), album(u"b"_s), playlist(u"p"_s), playlist(u"q"_s), playlist(u"r"_s)},
         u"2 LPs \u00B7 3 custom pressings"_s},
        {{playlist(u"p"_s), playlist(u"q"_s)}, u"2 custom pressings"_s},
        {{album(u"a"_s), album(u"b"_s), playlist(u"p"_s)}, u"2 LPs \u00B7 1 custom pressing"_s},
        {{}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(collectionCaption(c.shown), c.caption);

    // Counts grouped as the user's language groups digits; English where none is chosen.
    QList<ShelfEntry> many(20007, album(u"a"_s));
    // 20007 albums and 1400 playlists, so both counts reach digit grouping.
    many.append(QList<ShelfEntry>(1400, playlist(u"p"_s)));
    EXPECT_EQ(collectionCaption(many, QLocale::c()), u"20,007 LPs \u00B7 1,400 custom pressings"_s);
    // The C locale groups with commas (20,007) and German with dots (20.007); the separator comes
    // from the locale passed in.
    EXPECT_EQ(collectionCaption(many, QLocale(QLocale::German)), u"20.007 LPs \u00B7 1.400 custom pressings"_s);
    // The colour pass note reads as "done of total" covers, grouped the same way.
    EXPECT_EQ(colourPassNote(1200, 20007, QLocale(QLocale::English)), u"Ordering by colour \u00B7 1,200 of 20,007 covers"_s);
}

// The identity string joins the title and the item's description, as in "Blue" plus album("abc").
// The expected thicknesses are pinned, so any change to the rule fails here.
TEST(ShelfRules, SpineThicknessIsFixedByIdentity)
{
    // Values worked out by hand from the hash, so a change of the rule shows here.
    EXPECT_EQ(spineThickness(u"Bluealbum(\"abc\")"_s), 37);
    EXPECT_EQ(spineThickness(u"Sunday Kitchenplaylist(\"p1\")"_s), 28);
    EXPECT_EQ(spineThickness(u"album(\"x\")"_s), 36);
    const ShelfEntry a = album(u"abc"_s);
    // Artist and `order` are left out of the identity, so the thickness must not move when they
    // change.
    ShelfEntry sameTitleAndItem = a;
    sameTitleAndItem.artist = u"Someone else"_s;
    sameTitleAndItem.order = 99;
    EXPECT_EQ(spineThickness(a), spineThickness(sameTitleAndItem));
    // Worked out from the entry's parts, the same as from its whole identity, for any text.
    const QString titles[] = {u"Blue"_s, QString(), u"Caf\u00E9 \u00FCber \u4E2D\u6587 \u20AC"_s,
                              u"\U0001F3B6 notes"_s, QString(QChar(0xD83C)) + u" stray"_s, u"\u05E9\u05D9\u05E8"_s};
    for (const QString &title : titles)
        for (const LibraryItem &item : {LibraryItem::album(u"abc"_s), LibraryItem::playlist(u"p\u00E91"_s)}) {
            ShelfEntry e;
            e.title = title;
            e.item = item;
            EXPECT_EQ(spineThickness(e), spineThickness(e.id())) << e.id().toStdString();
        }

    // Over 2000 distinct names, the thickness spans 26 to 37 inclusive. These are the bounds the
    // layout tests draw thicknesses from.
    int thinnest = 100, thickest = 0;
    for (int i = 0; i < 2000; ++i) {
        const int t = spineThickness(u"Record %1"_s.arg(i));
        thinnest = std::min(thinnest, t);
        thickest = std::max(thickest, t);
    }
    EXPECT_EQ(thinnest, 26);
    EXPECT_EQ(thickest, 37);
}

// Rows fill greedily in entry order, and each row is {first index, count, summed width}.
TEST(ShelfRules, ShelfRows)
{
    const struct {
        const char *name;
        QList<int> thickness;
        double width;
        QList<ShelfRow> rows;
    } cases[] = {
        {"no entries, no shelves", {}, 1000, {}},
        {"one shelf", {30, 30, 30}, 1000, {{0, 3, 90}}},
        {"filled greedily", {100, 100, 100, 100, 100}, 350, {{0, 3, 300}, {3, 2, 200}}},
        {"exactly full stays on the shelf", {150, 150}, 350, {{0, 2, 300}}},
        {"a very narrow view still fits 200", {100, 100, 30}, 60, {{0, 2, 200}, {2, 1, 30}}},
        {"too wide for any shelf: one of its own", {150, 250, 10}, 250, {{0, 1, 150}, {1, 1, 250}, {2, 1, 10}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shelfRows(c.thickness, c.width), c.rows) << c.name;
}

TEST(ShelfRules, LedgeTiltRunsFromLeftToRight)
{
    EXPECT_DOUBLE_EQ(ledgeTilt(26), -1.2);
    EXPECT_DOUBLE_EQ(ledgeTilt(32), 0.0);
    EXPECT_NEAR(ledgeTilt(37), 1.0, 1e-12);
}

// A cover on the ledge leans back: its foot stays 160 points wide on the ledge and its top
// edge, further away, is narrower and lower. A hover stands it upright, square and raised.
TEST(ShelfRules, LedgeCoversLeanBackAndAHoverStandsThemUp)
{
    const QRectF rect(100, 200, 160, 160);
    // A polygon built from a rectangle runs top-left, top-right, bottom-right, bottom-left. So
    // indices 0 and 1 give the top edge, and 2 and 3 give the foot.
    const QPolygonF leant = ledgeCoverTransform(rect, 0, 0).map(QPolygonF(QRectF(0, 0, 160, 160)));
    const double top = leant[1].x() - leant[0].x();
    const double foot = leant[2].x() - leant[3].x();
    EXPECT_NEAR(foot, 160, 1e-9);
    EXPECT_NEAR(leant[2].y(), rect.bottom(), 1e-9);
    EXPECT_LT(top, 159) << "the top recedes";
    EXPECT_GT(top, 157);
    // The top edge recedes evenly about the cover's centre instead of sliding to one side.
    EXPECT_NEAR((leant[0].x() + leant[1].x()) / 2, rect.center().x(), 1e-9);
    EXPECT_GT(leant[0].y(), rect.top());

    // Fully hovered, the tilt of -1.2 has no effect: the cover comes out as its square rect,
    // raised by exactly 8.
    const QPolygonF lifted = ledgeCoverTransform(rect, -1.2, 1).map(QPolygonF(QRectF(0, 0, 160, 160)));
    EXPECT_EQ(lifted.boundingRect(), rect.translated(0, -8));
}

TEST(ShelfRules, SpineColours)
{
    const QColor darkInk(29, 29, 29);
    const QColor lightInk(246, 241, 232);
    const struct {
        CodableColour fill;
        QColor ink;
    } inks[] = {
        {{0.45, 0.45, 0.45}, lightInk},
        {{0.6, 0.6, 0.6}, darkInk}, // light ink on it would read 2.5:1
        {{1, 1, 1}, darkInk},
        {{0, 0, 0}, lightInk},
        {{0.2, 1, 0.2}, darkInk}, // green weighs most
        {{0.2, 0.2, 1}, lightInk},
    };
    for (const auto &c : inks)
        EXPECT_EQ(spineInk(c.fill), c.ink) << c.fill.red << "," << c.fill.green << "," << c.fill.blue;

    // With no cover colour, albums get a brown fill and no band. Playlists always get a cream
    // fill, navy ink and a band, and a known colour replaces only the band: red {1, 0, 0} gives a
    // band of (255, 0, 0).
    EXPECT_EQ(spineColours(LibraryItem::Kind::album, std::nullopt),
              (SpineColours{QColor(107, 90, 72), lightInk, std::nullopt}));
    EXPECT_EQ(spineColours(LibraryItem::Kind::playlist, std::nullopt),
              (SpineColours{QColor(239, 232, 218), QColor(36, 50, 74), QColor(201, 154, 74)}));
    const SpineColours mix = spineColours(LibraryItem::Kind::playlist, CodableColour{1, 0, 0});
    EXPECT_EQ(mix.fill, QColor(239, 232, 218));
    EXPECT_EQ(mix.band, QColor(255, 0, 0));
}

TEST(ShelfLayout, SpinesStayOnTheirShelfAndNeverOverlap)
{
    // A fixed seed keeps the random thicknesses repeatable. Each one is 26 plus 0 to 11, which
    // matches the range the thickness rule produces.
    std::mt19937 random(7);
    // The width of 10 is far narrower than any spine, so it tests that rows keep their minimum
    // room.
    for (const double viewWidth : {1600.0, 820.0, 300.0, 10.0}) {
        QList<int> thickness;
        for (int i = 0; i < 500; ++i)
            thickness.append(26 + int(random() % 12));
        const WallLayout layout = WallLayout::make(viewWidth, 7, thickness);
        const double capacity = rowCapacity(WallLayout::contentWidth(viewWidth));
        // `next` checks that the rows tile the entries in order, with no gaps and no repeats. The
        // final check shows every entry was placed.
        qsizetype next = 0;
        for (qsizetype r = 0; r < layout.rows.size(); ++r) {
            const ShelfRow &row = layout.rows.at(r);
            EXPECT_EQ(row.first, next);
            next += row.count;
            EXPECT_LE(row.width, capacity);
            for (qsizetype i = row.first; i < row.first + row.count; ++i) {
                const QRectF spine = layout.spineRect(r, i);
                EXPECT_EQ(layout.rowOf(i), r);
                // Hit testing must invert layout: the centre of each spine maps back to its own
                // index.
                EXPECT_EQ(layout.spineAt(spine.center()), i);
                if (i + 1 < row.first + row.count) {
                    EXPECT_LE(spine.right(), layout.spineRect(r, i + 1).left());
                }
            }
        }
        EXPECT_EQ(next, thickness.size());
        ASSERT_TRUE(layout.bookEnd);
        // `rowsBetween` returns a half-open range. A band lying inside row 2 gives (2, 3).
        EXPECT_EQ(layout.rowsBetween(layout.rowTop(2) + 1, layout.rowTop(2) + 2), (std::pair<qsizetype, qsizetype>(2, 3)));
    }
}

TEST(ShelfLayout, EmptyLibraryShowsHeadersButNoShelves)
{
    // An empty wall still lays out both headers, with the collection header below the ledge
    // header. A hit anywhere below them finds no spine.
    const WallLayout layout = WallLayout::make(1600, 0, {});
    EXPECT_TRUE(layout.rows.isEmpty());
    EXPECT_TRUE(layout.covers.isEmpty());
    EXPECT_FALSE(layout.bookEnd);
    EXPECT_GT(layout.collectionHeader.top(), layout.ledgeHeader.bottom());
    EXPECT_EQ(layout.rowsBetween(0, 5000), (std::pair<qsizetype, qsizetype>(0, 0)));
    EXPECT_FALSE(layout.spineAt({100, layout.shelvesTop + 100}));
}

TEST(Spines, AwkwardTextStaysWithinItsSpine)
{
    const QString longTitle = QString(u"Long "_s).repeated(100);
    const QString rightToLeft = u"\u05E9\u05D9\u05E8\u05D9\u05DD \u05E9\u05DC \u05DC\u05D9\u05DC\u05D4"_s;
    const QString combining = u"Cafe\u0301 Mu\u0308sic \u0928\u092E\u0938\u094D\u0924\u0947"_s;
    for (const QString &title : {QString(), longTitle, rightToLeft, combining}) {
        for (const qreal dpr : {1.0, 2.0}) {
            // The title is also passed as the artist, so both text runs get the awkward strings.
            // Whatever the text, the image must stay 26 by 262 points, scaled by the pixel ratio.
            const SpineLook look{title, title, LibraryItem::Kind::playlist, 26,
                                 spineColours(LibraryItem::Kind::playlist, std::nullopt)};
            const QImage image = SpineRenderer::render(look, dpr);
            EXPECT_EQ(image.width(), qRound(26 * dpr));
            EXPECT_EQ(image.height(), qRound(262 * dpr));
        }
    }
}

TEST(Spines, CacheKeepsToItsBudget)
{
    // One of the thickest spines is 37 by 262 pixels at 4 bytes each, which is 38776 bytes. The
    // budget holds ten of them.
    const qsizetype oneSpine = 37 * 262 * 4;
    SpineRenderer renderer(oneSpine * 10);
    for (int i = 0; i < 40; ++i) {
        const SpineLook look{u"Record %1"_s.arg(i), u"Artist"_s, LibraryItem::Kind::album, 37,
                             spineColours(LibraryItem::Kind::album, std::nullopt)};
        // After each new drawing the cache must already be within budget, so at most ten spines
        // are ever kept.
        renderer.image(look, 1.0);
        EXPECT_LE(renderer.cachedBytes(), renderer.budgetBytes());
    }
    EXPECT_EQ(renderer.cachedCount(), 10);
    EXPECT_EQ(renderer.renderCount(), 40);
    // The latest ones are still there.
    const SpineLook last{u"Record 39"_s, u"Artist"_s, LibraryItem::Kind::album, 37,
                         spineColours(LibraryItem::Kind::album, std::nullopt)};
    // Record 39 was drawn last and is still cached, so asking for it again draws nothing new.
    renderer.image(last, 1.0);
    EXPECT_EQ(renderer.renderCount(), 40);
    // Another pixel ratio is another drawing.
    renderer.image(last, 2.0);
    EXPECT_EQ(renderer.renderCount(), 41);
}
