// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfRules.h"

#include "scenes/browse/LibraryPlateText.h"
#include "scenes/browse/ShelfOrder.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace velloran::shelf {

QList<ShelfEntry> featuredEntries(const QList<ShelfEntry> &shown, const QList<LibraryItem> &history, qsizetype limit)
{
    // Where each record played lately stands on the shelves: the history is short and the
    // shelves long, so only the history is indexed.
    QHash<LibraryItem, qsizetype> firstPlay;
    firstPlay.reserve(history.size());
    for (qsizetype r = 0; r < history.size(); ++r)
        if (!firstPlay.contains(history.at(r)))
            firstPlay.insert(history.at(r), r);
    std::vector<qsizetype> shownAt(history.size(), -1);
    if (!firstPlay.isEmpty())
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (const auto it = firstPlay.constFind(shown.at(i).item); it != firstPlay.constEnd())
                shownAt[*it] = i;

    QList<ShelfEntry> result;
    std::vector<bool> played(shown.size(), false);
    for (qsizetype r = 0; r < history.size(); ++r) {
        const qsizetype at = shownAt[r];
        if (at < 0)
            continue;
        played[at] = true;
        result.append(shown.at(at));
        if (result.size() >= limit)
            return result;
    }
    // The newest additions, in the order of the recent rule. Added dates tie often (a whole
    // import shares one), and ties go by library order rather than the shelves' order, so the
    // ledge is the same whatever the sort. Only the first few are wanted, so only they are put
    // in order.
    std::vector<qsizetype> added;
    added.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (!played[i])
            added.push_back(i);
    const auto newer = [&shown](qsizetype a, qsizetype b) {
        const ShelfEntry &x = shown.at(a);
        const ShelfEntry &y = shown.at(b);
        if (x.addedAt && y.addedAt && *x.addedAt != *y.addedAt)
            return *x.addedAt > *y.addedAt;
        if (x.addedAt.has_value() != y.addedAt.has_value())
            return x.addedAt.has_value();
        if (x.order != y.order)
            return x.order < y.order;
        // One library never repeats an order; this keeps the result whole for any input.
        if (x.item.kind != y.item.kind)
            return x.item.kind < y.item.kind;
        if (x.item.id != y.item.id)
            return x.item.id < y.item.id;
        return a < b;
    };
    const auto wanted = std::min<qsizetype>(limit - result.size(), qsizetype(added.size()));
    std::partial_sort(added.begin(), added.begin() + wanted, added.end(), newer);
    for (qsizetype i = 0; i < wanted; ++i)
        result.append(shown.at(added[i]));
    return result;
}

QString ledgeTitle(bool hasHistory)
{
    return hasHistory ? u"Spinning lately"_s : u"Just added"_s;
}

QString collectionCaption(const QList<ShelfEntry> &shown, const QLocale &locale)
{
    qsizetype albums = 0;
    qsizetype playlists = 0;
    for (const ShelfEntry &entry : shown)
        ++(entry.item.kind == LibraryItem::Kind::album ? albums : playlists);
    QStringList parts;
    if (albums > 0)
        parts.append(groupedCount(albums, locale) + (albums == 1 ? u" LP"_s : u" LPs"_s));
    if (playlists > 0)
        parts.append(groupedCount(playlists, locale)
                     + (playlists == 1 ? u" custom pressing"_s : u" custom pressings"_s));
    return parts.join(u" \u00B7 "_s);
}

QString colourPassNote(qsizetype worked, qsizetype total, const QLocale &locale)
{
    return u"Ordering by colour \u00B7 "_s + groupedCount(worked, locale) + u" of "_s
        + groupedCount(total, locale) + (total == 1 ? u" cover"_s : u" covers"_s);
}

namespace {

// The hash a spine's thickness comes from, over the UTF-8 bytes of the entry's identity, fed a
// piece at a time so that no identity is ever put together: the wall works it out for every
// entry at every rebuild.
class IdentityHash {
public:
    void add(unsigned char byte) { m_h = m_h * 33 + byte; }
    void add(QLatin1StringView ascii)
    {
        for (const char c : ascii)
            add(static_cast<unsigned char>(c));
    }
    void add(QStringView text)
    {
        // Rare: surrogates follow the encoder's own rules for pairs and strays.
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            for (const char byte : text.toUtf8())
                add(static_cast<unsigned char>(byte));
            return;
        }
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                add(static_cast<unsigned char>(u));
            } else if (u < 0x800) {
                add(static_cast<unsigned char>(0xC0 | (u >> 6)));
                add(static_cast<unsigned char>(0x80 | (u & 0x3F)));
            } else {
                add(static_cast<unsigned char>(0xE0 | (u >> 12)));
                add(static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)));
                add(static_cast<unsigned char>(0x80 | (u & 0x3F)));
            }
        }
    }

    int thickness() const
    {
        std::uint64_t x = (m_h * 0x9E3779B97F4A7C15ULL) | 1;
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double f = double(x % 1'000'000) / 1'000'000.0 * 12;
        return thinnestSpine + int(f);
    }

private:
    std::uint64_t m_h = 5381;
};

} // namespace

int spineThickness(const QString &entryId)
{
    IdentityHash hash;
    hash.add(QStringView(entryId));
    return hash.thickness();
}

int spineThickness(const ShelfEntry &entry)
{
    // The identity is the title followed by the item's description, as in album("abc").
    IdentityHash hash;
    hash.add(QStringView(entry.title));
    hash.add(entry.item.kind == LibraryItem::Kind::album ? "album"_L1 : "playlist"_L1);
    hash.add("(\""_L1);
    hash.add(QStringView(entry.item.id));
    hash.add("\")"_L1);
    return hash.thickness();
}

double rowCapacity(double width)
{
    // 2 x 10 of padding, and 30 kept for the book end.
    return std::max(width - 20 - 30, 200.0);
}

QList<ShelfRow> shelfRows(const QList<int> &thicknesses, double width)
{
    QList<ShelfRow> rows;
    if (thicknesses.isEmpty())
        return rows;
    const double available = rowCapacity(width);
    rows.append(ShelfRow{});
    for (qsizetype i = 0; i < thicknesses.size(); ++i) {
        const int t = thicknesses.at(i);
        ShelfRow *row = &rows.last();
        if (row->width + t > available && row->count > 0) {
            rows.append(ShelfRow{i, 0, 0});
            row = &rows.last();
        }
        ++row->count;
        row->width += t;
    }
    return rows;
}

double ledgeTilt(int thickness)
{
    return (double(thickness - thinnestSpine) / 12 - 0.5) * 2.4;
}

QTransform ledgeCoverTransform(const QRectF &rect, double tilt, double lift)
{
    QTransform place;
    place.translate(rect.center().x(), rect.bottom() - ledgeCoverRaise * lift);
    place.rotate(tilt * (1 - lift));
    // Turned about the horizontal axis through its foot; a positive angle takes the top away.
    QTransform lean;
    lean.rotate(ledgeCoverLean * (1 - lift), Qt::XAxis);
    return QTransform::fromTranslate(-rect.width() / 2, -rect.height()) * lean * place;
}

double relativeLuminance(const CodableColour &colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrastRatio(const CodableColour &a, const CodableColour &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor spineInk(const CodableColour &fill)
{
    const auto codable = [](const QColor &c) { return CodableColour{c.redF(), c.greenF(), c.blueF()}; };
    return contrastRatio(fill, codable(darkSpineInk)) > contrastRatio(fill, codable(lightSpineInk)) ? darkSpineInk
                                                                                                  : lightSpineInk;
}

SpineColours spineColours(LibraryItem::Kind kind, const std::optional<CodableColour> &coverColour)
{
    const auto toColour = [](const CodableColour &c) {
        return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
    };
    if (kind == LibraryItem::Kind::playlist)
        return {QColor(239, 232, 218), QColor(36, 50, 74),
                coverColour ? toColour(*coverColour) : QColor(201, 154, 74)};
    if (!coverColour)
        return {QColor(107, 90, 72), lightSpineInk, std::nullopt};
    return {toColour(*coverColour), spineInk(*coverColour), std::nullopt};
}

} // namespace velloran::shelf
