// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CrateItems.h"

#include "scenes/browse/NameCollation.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velloran::crate {

using namespace Qt::StringLiterals;

// A divider is known again by its title and a record by its entry's id, so a rebuilt list can
// match either kind of item by this string alone; keptCurrent, counterPosition and the view's
// artwork loaders all key on it.
QString CrateItem::identity() const
{
    return isDivider() ? u"divider-"_s + section : entry.id();
}

namespace {

// A record's artist as the crate files it: without a leading "The " (written so).
QStringView filedArtist(const QString &artist)
{
    // Only the exact prefix "The " with its space is dropped, so "The Examples" files as
    // "Examples" while "Theatre" and a lone "The" stay whole; the returned view points into
    // `artist`, which must outlive it.
    return artist.startsWith(u"The "_s) ? QStringView(artist).mid(4) : QStringView(artist);
}

// The first letter of the filed artist, upper-cased and composed (a letter written with a
// combining accent is one letter); empty when the name does not begin with a letter.
QString firstLetter(const QString &artist)
{
    // Only the first four code units are normalised, not the whole name; NFC joins an "e" followed
    // by a combining acute into the single letter "é".
    const QString start = filedArtist(artist).left(4).toString().normalized(QString::NormalizationForm_C);
    if (start.isEmpty())
        return {};
    // A letter outside the basic plane comes as a pair of code units; keep both.
    const char32_t first = start.front().isHighSurrogate() && start.size() > 1
        ? QChar::surrogateToUcs4(start[0], start[1])
        : start.front().unicode();
    // A name beginning with a digit, a quote mark or a space yields an empty string here, which
    // callers file under "#".
    if (!QChar::isLetter(first))
        return {};
    // Upper-casing works on a string because one letter may become more than one; a result that
    // starts with a surrogate pair keeps both of its units.
    QString upper = QString::fromUcs4(&first, 1).toUpper();
    // One letter, even where upper case writes two ("ß" is "SS").
    if (upper.size() > 1 && !upper.front().isHighSurrogate())
        upper.truncate(1);
    return upper;
}

// The same choice crateItems makes for each entry, but without its cache of divider letters; the
// divider for a letter comes from the collation.
QString sectionFor(const ShelfEntry &entry, const NameCollation &collation)
{
    if (entry.item.kind == LibraryItem::Kind::playlist)
        return playlistsSection;
    const QString letter = firstLetter(entry.artist);
    return letter.isEmpty() ? u"#"_s : collation.dividerLetter(letter);
}

// Where a section stands among the others: "#" first, the letters in the language's order,
// the playlists last.
int sectionGroup(const QString &section)
{
    // Groups 0, 1 and 2; only within group 1 do sections compare by name.
    if (section == u"#"_s)
        return 0;
    return section == playlistsSection ? 2 : 1;
}

// The crate's order compared item by item, for finding the place of a record that went.
class CrateOrder {
public:
    explicit CrateOrder(const QLocale &locale)
        : m_collation(locale)
    {
    }

    // A three-way result: negative, zero or positive. "#" against "#", or "Playlists" against
    // "Playlists", gives 0 without collating.
    int compareSections(const QString &a, const QString &b) const
    {
        const int ga = sectionGroup(a);
        const int gb = sectionGroup(b);
        if (ga != gb)
            return ga < gb ? -1 : 1;
        return ga == 1 ? m_collation.compare(a, b) : 0;
    }

    // The same keys in the same order as the sort in crateItems: section, filed artist, year, then
    // title. Years compare as plain strings, so a record with no year (an empty string) is filed
    // before any dated one, and "1999" before "2004".
    bool filedBefore(const CrateItem &a, const CrateItem &b) const
    {
        if (const int c = compareSections(a.section, b.section))
            return c < 0;
        if (const int c = m_collation.compare(filedArtist(a.entry.artist), filedArtist(b.entry.artist)))
            return c < 0;
        const auto year = [](const ShelfEntry &e) { return e.year.value_or(QString()); };
        if (const int c = year(a.entry).compare(year(b.entry)))
            return c < 0;
        return m_collation.compare(a.entry.title, b.entry.title) < 0;
    }

private:
    NameCollation m_collation;
};

} // namespace

// Builds a fresh collation on every call; crateItems keeps one for the whole list instead.
QString sectionOf(const ShelfEntry &entry, const QLocale &locale)
{
    return sectionFor(entry, NameCollation(locale));
}

QList<CrateItem> crateItems(QList<ShelfEntry> entries, ShelfKind kind, const QLocale &locale)
{
    // `entries` is moved into filtered, and every index from here on refers to `shown`.
    const NameCollation collation(locale);
    const QList<ShelfEntry> shown = filtered(kind, std::move(entries));
    // Sections and artists ranked once each (many records share them); titles compared only
    // between records of one artist and year.
    QHash<QString, QString> sectionOfLetter;
    QList<QString> sections;
    QList<QString> artists;
    // sections[i] and artists[i] belong to shown[i]; the sort keys below read them by that index.
    sections.reserve(shown.size());
    artists.reserve(shown.size());
    for (const ShelfEntry &entry : shown) {
        QString section;
        if (entry.item.kind == LibraryItem::Kind::playlist) {
            section = playlistsSection;
        } else {
            const QString letter = firstLetter(entry.artist);
            if (letter.isEmpty()) {
                section = u"#"_s;
            } else {
                // The letter-to-divider cache means dividerLetter runs once per distinct first
                // letter rather than once per record.
                auto it = sectionOfLetter.find(letter);
                if (it == sectionOfLetter.end())
                    it = sectionOfLetter.insert(letter, collation.dividerLetter(letter));
                section = *it;
            }
        }
        sections.append(section);
        artists.append(filedArtist(entry.artist).toString());
    }
    // Each name becomes an integer rank, so the comparator compares ints; records whose ranks
    // match are treated as the same section or artist and fall through to year and title.
    const std::vector<int> sectionRanks = collation.ranks(sections);
    const std::vector<int> artistRanks = collation.ranks(artists);

    // Holds the precomputed keys and an index into `shown`, so the sort moves small structs
    // instead of entries.
    struct Keyed {
        int group;
        int section;
        int artist;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(shown.size()));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto at = std::size_t(i);
        keyed.push_back({sectionGroup(sections.at(i)), sectionRanks[at], artistRanks[at], i});
    }
    const auto year = [](const ShelfEntry &e) { return e.year.value_or(QString()); };
    // A stable sort keeps the library's order among records that are equal in every key, such as
    // two entries with the same artist, year and title.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.section != b.section)
            return a.section < b.section;
        if (a.artist != b.artist)
            return a.artist < b.artist;
        const ShelfEntry &ea = shown[a.index];
        const ShelfEntry &eb = shown[b.index];
        if (const int c = year(ea).compare(year(eb)))
            return c < 0;
        return collation.compare(ea.title, eb.title) < 0;
    });

    QList<CrateItem> items;
    items.reserve(shown.size() + 30);
    // `previous` points into `sections`, which the loop does not change, so the pointer stays
    // valid. A divider goes in wherever the section differs from the last record's; sorted input
    // makes that one divider per section, with one always first. Example: sections "#", "A", "A",
    // "B" give divider "#", record, divider "A", record, record, divider "B", record.
    const QString *previous = nullptr;
    for (const Keyed &k : keyed) {
        const QString &section = sections.at(k.index);
        if (!previous || *previous != section)
            items.append(CrateItem::divider(section));
        previous = &section;
        items.append(CrateItem::record(shown[k.index], section));
    }
    return items;
}

namespace {

// Where the current record stands among the records of its section, and how many there are.
std::optional<std::pair<int, int>> counterPosition(const QList<CrateItem> &items, qsizetype current)
{
    // Nothing for an index outside the list or on a divider.
    if (current < 0 || current >= items.size() || items[current].isDivider())
        return std::nullopt;
    const CrateItem &here = items[current];
    const QString id = here.identity();
    // Every call walks the whole list and counts the records of the current section in order. The
    // position is 1-based and taken at the first record with the current identity. Example:
    // section "B" holds records at indexes 5, 6 and 7; current 6 gives (2, 3).
    int count = 0;
    std::optional<int> position;
    for (const CrateItem &item : items) {
        if (item.isDivider() || item.section != here.section)
            continue;
        ++count;
        if (!position && item.identity() == id)
            position = count;
    }
    return std::pair(position.value_or(0), count);
}

} // namespace

std::optional<QString> counterText(const QList<CrateItem> &items, qsizetype current)
{
    const auto position = counterPosition(items, current);
    if (!position)
        return std::nullopt;
    // Padded to two digits: 3 of 12 prints "03 OF 12", while counts past 99 print in full, as in
    // "100 OF 120".
    return QString::asprintf("%02d OF %02d", position->first, position->second);
}

std::optional<QString> counterWords(const QList<CrateItem> &items, qsizetype current)
{
    const auto position = counterPosition(items, current);
    if (!position)
        return std::nullopt;
    return QString::asprintf("%d of %d", position->first, position->second);
}

// An empty list leaves current as it is. The index is clamped into the list, and landing on a
// divider moves one further in the direction of travel, judged against current. Example with
// [divider, r, divider, r, r]: current 1 and index 2 give 3; current 1 and index 0 clamp to 0,
// which stays a divider, so 1 is kept.
qsizetype goTo(const QList<CrateItem> &items, qsizetype current, qsizetype index)
{
    const qsizetype count = items.size();
    if (count == 0)
        return current;
    qsizetype target = std::clamp<qsizetype>(index, 0, count - 1);
    if (items[target].isDivider())
        target = index < current ? std::max<qsizetype>(target - 1, 0) : std::min(target + 1, count - 1);
    // Only the first divider has nothing before it: going back from the first record stays.
    if (items[target].isDivider() && current >= 0 && current < count)
        return current;
    return target;
}

qsizetype sectionStep(const QList<CrateItem> &items, qsizetype current, int direction)
{
    // A section starts at a record whose predecessor is a divider, so index 0 never qualifies.
    const auto startsSection = [&](qsizetype i) { return !items[i].isDivider() && i > 0 && items[i - 1].isDivider(); };
    if (direction > 0) {
        // The forward search starts past current, so from a section's first record it reaches the
        // next section's; a negative current starts at 0.
        for (qsizetype i = std::max<qsizetype>(current + 1, 0); i < items.size(); ++i)
            if (startsSection(i))
                return i;
    } else {
        // Searching back from current - 1 finds the section's own first record from inside a
        // section, and the previous section's from its first record; a current past the end starts
        // at the last item.
        for (qsizetype i = std::min(current, items.size()) - 1; i >= 0; --i)
            if (startsSection(i))
                return i;
    }
    return current;
}

qsizetype keptCurrent(const QList<CrateItem> &items, const CrateItem &was, const QLocale &locale)
{
    // An item still in the list, divider or record, is found by identity and kept.
    const QString identity = was.identity();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].identity() == identity)
            return i;
    // Gone: the first record filed after its place, else the last record.
    const CrateOrder order(locale);
    qsizetype last = -1;
    // The first record not filed before `was` takes its place. For a divider that went, records
    // compare by section only, so the crate lands on the first record of the next remaining
    // section.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].isDivider())
            continue;
        last = i;
        const bool before = was.isDivider() ? order.compareSections(items[i].section, was.section) < 0
                                            : order.filedBefore(items[i], was);
        if (!before)
            return i;
    }
    // With no records at all this gives 0, which may be a divider or lie past an empty list;
    // rebuild passes it through currentOnAppearing.
    return last >= 0 ? last : 0;
}

// Both ends scan over dividers; -1 when there are no records.
qsizetype firstRecord(const QList<CrateItem> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (!items[i].isDivider())
            return i;
    return -1;
}

qsizetype lastRecord(const QList<CrateItem> &items)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (!items[i].isDivider())
            return i;
    return -1;
}

qsizetype currentOnAppearing(qsizetype count, qsizetype current)
{
    // crateItems puts a divider at index 0 and a record at 1, so with two or more items the
    // current is kept off index 0. With count 5, -1 or 0 becomes 1 and 7 becomes 4; a list of 0 or
    // 1 items gives 0.
    return count >= 2 ? std::clamp<qsizetype>(current, 1, count - 1) : 0;
}

std::optional<int> dragStep(double dx, double dy)
{
    // Under 20 points from the press counts as a click, not a drag.
    if (std::hypot(dx, dy) < dragMinimum)
        return std::nullopt;
    // The longer axis decides: down (positive dy) or left (negative dx) goes forward. Example: dx
    // -30 and dy 10 give -dx = 30, so +1. A tie between |dx| and |dy| goes by dx, and after the
    // 20-point check the chosen value is never 0.
    const double value = std::abs(dy) > std::abs(dx) ? dy : -dx;
    return value > 0 ? 1 : -1;
}

} // namespace velloran::crate
