// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/ShelfOrder.h"

#include "scenes/browse/NameCollation.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Both keys hold the strings that `rawValue` gives; a stored string these functions do not know
// reads back as the default.
const auto kindKey = u"shelfKind"_s;
const auto sortKey = u"shelfSort"_s;
// An entry with no year is given this string, so that under the plain string comparison it comes
// after every four-digit year below it.
const auto missingYear = u"9999"_s;

// Sorts by a key computed once per entry (from the entry and its index), so that no
// comparison allocates.
template<typename Key, typename Less>
QList<ShelfEntry> sortedByKey(QList<ShelfEntry> entries, Key key, Less less)
{
    using K = decltype(key(entries.front(), qsizetype(0)));
    // Each key is stored with the position its entry had, so the entry can be moved out of
    // `entries` after sorting, and each position occurs exactly once.
    struct Keyed {
        K key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keyed.push_back({key(entries.at(i), i), i});
    // `std::stable_sort` keeps entries with equal keys in their given order, which the sort orders
    // rely on when their keys tie.
    std::stable_sort(keyed.begin(), keyed.end(), [&less](const Keyed &a, const Keyed &b) { return less(a.key, b.key); });

    QList<ShelfEntry> result;
    result.reserve(entries.size());
    for (const Keyed &k : keyed)
        result.append(std::move(entries[k.index]));
    return result;
}

} // namespace

// These strings are what the settings hold, so changing one makes a stored choice read back as the
// default.
QString rawValue(ShelfKind kind)
{
    switch (kind) {
    case ShelfKind::all: return u"all"_s;
    case ShelfKind::album: return u"album"_s;
    case ShelfKind::playlist: return u"playlist"_s;
    }
    Q_UNREACHABLE();
}

QString rawValue(ShelfSort sort)
{
    switch (sort) {
    case ShelfSort::recent: return u"recent"_s;
    case ShelfSort::artist: return u"artist"_s;
    case ShelfSort::year: return u"year"_s;
    case ShelfSort::colour: return u"colour"_s;
    }
    Q_UNREACHABLE();
}

// Compares the string exactly, case included, with each kind's raw value in turn; an empty or
// unknown string gives no value.
std::optional<ShelfKind> shelfKindFromRawValue(const QString &raw)
{
    for (ShelfKind kind : {ShelfKind::all, ShelfKind::album, ShelfKind::playlist})
        if (raw == rawValue(kind))
            return kind;
    return std::nullopt;
}

std::optional<ShelfSort> shelfSortFromRawValue(const QString &raw)
{
    for (ShelfSort sort : {ShelfSort::recent, ShelfSort::artist, ShelfSort::year, ShelfSort::colour})
        if (raw == rawValue(sort))
            return sort;
    return std::nullopt;
}

ShelfKind storedShelfKind(const QSettings &settings)
{
    // A missing key reads as an empty string, which matches no kind and so gives `all`.
    return shelfKindFromRawValue(settings.value(kindKey).toString()).value_or(ShelfKind::all);
}

ShelfSort storedShelfSort(const QSettings &settings)
{
    return shelfSortFromRawValue(settings.value(sortKey).toString()).value_or(ShelfSort::recent);
}

void storeShelfKind(QSettings &settings, ShelfKind kind)
{
    settings.setValue(kindKey, rawValue(kind));
}

void storeShelfSort(QSettings &settings, ShelfSort sort)
{
    settings.setValue(sortKey, rawValue(sort));
}

QList<ShelfEntry> filtered(ShelfKind kind, QList<ShelfEntry> entries)
{
    if (kind == ShelfKind::all)
        return entries;
    // `album` keeps only album items and `playlist` keeps only playlist items; `all` has already
    // returned the list untouched.
    const LibraryItem::Kind wanted = kind == ShelfKind::album ? LibraryItem::Kind::album : LibraryItem::Kind::playlist;
    entries.removeIf([wanted](const ShelfEntry &entry) { return entry.item.kind != wanted; });
    return entries;
}

QString artistSortKey(const QString &artist)
{
    // Example: "The Beatles" becomes "beatles"; only a leading "the " followed by a space is
    // dropped, so "Theatre" stays "theatre".
    QString key = artist.toLower();
    if (key.startsWith("the "_L1))
        key.remove(0, 4);
    return key;
}

double colourKey(double red, double green, double blue)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;
    // A colour whose channels differ by more than 0.08 is ordered by hue in degrees. Anything
    // closer counts as grey.
    if (delta > 0.08) {
        double hue;
        // `fmod` keeps the sign, so (1, 0, 0.5) gives 60 × −0.5 = −30 here, which the wrap below
        // turns into 330; pure red gives 0 and pure blue takes the last branch, giving 240.
        if (max == red)
            hue = 60 * std::fmod((green - blue) / delta, 6.0);
        else if (max == green)
            hue = 60 * ((blue - red) / delta + 2);
        else
            hue = 60 * ((red - green) / delta + 4);
        return hue < 0 ? hue + 360 : hue;
    }
    // Greys follow all hues, lighter first: for channels in 0..1, white gives 400, mid grey (0.5)
    // gives 450 and black gives 500, all below `noColourKey`.
    return 400 + (1 - max) * 100;
}

double colourKey(const std::optional<CodableColour> &colour)
{
    return colour ? colourKey(colour->red, colour->green, colour->blue) : noColourKey;
}

QList<ShelfEntry> sorted(ShelfSort sort, QList<ShelfEntry> entries, const KnownColour &knownColour,
                         const QLocale &locale)
{
    // With fewer than two entries there is nothing to order, and the list is returned unchanged.
    if (entries.size() < 2)
        return entries;
    switch (sort) {
    case ShelfSort::recent:
        return sortedByKey(
            std::move(entries), [](const ShelfEntry &e, qsizetype) { return std::pair{e.addedAt, e.order}; },
            [](const auto &a, const auto &b) {
                // Entries with a date come first, the newest of them first. Entries without a date
                // follow by `order`. Two equal dates compare as neither less, so the stable sort
                // keeps them in their given order.
                if (a.first && b.first)
                    return *a.first > *b.first;
                if (a.first || b.first)
                    return a.first.has_value();
                return a.second < b.second;
            });
    case ShelfSort::artist: {
        QList<QString> artists;
        artists.reserve(entries.size());
        for (const ShelfEntry &e : std::as_const(entries))
            artists.append(artistSortKey(e.artist));
        // The ranks are computed once for the whole list, by position, so the key lambda uses its
        // index `i` to pick the entry's own rank.
        const std::vector<int> ranks = NameCollation(locale).ranks(artists);
        return sortedByKey(
            std::move(entries),
            [&ranks](const ShelfEntry &e, qsizetype i) {
                // Entries with the same artist rank are ordered by year string, and those with no
                // year come last.
                return std::pair{ranks[std::size_t(i)], e.year.value_or(missingYear)};
            },
            [](const auto &a, const auto &b) { return a < b; });
    }
    case ShelfSort::year:
        return sortedByKey(
            std::move(entries), [](const ShelfEntry &e, qsizetype) { return std::pair{e.year.value_or(missingYear), e.order}; },
            [](const auto &a, const auto &b) { return a < b; });
    case ShelfSort::colour:
        return sortedByKey(
            std::move(entries),
            [&knownColour](const ShelfEntry &e, qsizetype) {
                // A colour is asked for only when the entry has an artwork URL and a lookup was
                // given. Otherwise the key is 999, after every grey.
                const std::optional<CodableColour> colour =
                    e.artworkURL && knownColour ? knownColour(*e.artworkURL) : std::nullopt;
                return std::pair{colourKey(colour), e.order};
            },
            [](const auto &a, const auto &b) { return a < b; });
    }
    Q_UNREACHABLE();
}

} // namespace velloran
