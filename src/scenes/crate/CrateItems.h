// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"
#include "scenes/browse/ShelfOrder.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace velloran::crate {

// One card in the crate: an alphabetical divider, or a record with the section it is filed in.
struct CrateItem {
    enum class Kind { divider, record };

    Kind kind = Kind::divider;
    QString section; // a divider's title, or the section a record is filed in
    ShelfEntry entry; // only for a record

    static CrateItem divider(QString title) { return {Kind::divider, std::move(title), {}}; }
    static CrateItem record(ShelfEntry entry, QString section)
    {
        return {Kind::record, std::move(section), std::move(entry)};
    }

    bool isDivider() const { return kind == Kind::divider; }
    // How the item is found again in a rebuilt list.
    QString identity() const;

    bool operator==(const CrateItem &) const = default;
};

inline const QString playlistsSection = QStringLiteral("Playlists");

// The section a record is filed under: "Playlists" for a playlist; otherwise the first letter
// of the artist, upper-cased, with a leading "The " dropped, and without its accent unless the
// language of `locale` files it as a letter of its own; "#" for anything else.
QString sectionOf(const ShelfEntry &entry, const QLocale &locale = QLocale());

// The crate's cards: the entries of `kind`, ordered by section ("#" first, the letters in the
// language's order, playlists last), artist (a leading "The " aside), year and title, names
// compared as the language of `locale` compares them, with a divider before each section.
QList<CrateItem> crateItems(QList<ShelfEntry> entries, ShelfKind kind, const QLocale &locale = QLocale());

// "03 OF 12": where the current record stands among the records of its section; nothing
// while the current item is a divider or outside the list.
std::optional<QString> counterText(const QList<CrateItem> &items, qsizetype current);
// The same as a reader says it: "3 of 12".
std::optional<QString> counterWords(const QList<CrateItem> &items, qsizetype current);

// The item `current` becomes when the crate is asked to go to `index`. Dividers are skipped in
// the direction of travel; where nothing lies beyond a divider (going back from the first
// record) the crate stays where it is.
qsizetype goTo(const QList<CrateItem> &items, qsizetype current, qsizetype index);

// The first record of the next section (`direction` +1) or, going back, of the nearest section
// starting before `current` (the current section's when current is further in, else the one
// before); `current` itself where there is none.
qsizetype sectionStep(const QList<CrateItem> &items, qsizetype current, int direction);

// The item that stays current when the list is rebuilt around `was`, the item current before:
// the same item; for one that is gone, the first record filed after its place, else the last
// record. Never a divider but the one that was current.
qsizetype keptCurrent(const QList<CrateItem> &items, const CrateItem &was, const QLocale &locale = QLocale());

// The first and the last record in the crate (Home and End); -1 when it holds none.
qsizetype firstRecord(const QList<CrateItem> &items);
qsizetype lastRecord(const QList<CrateItem> &items);

// The item current when the crate comes on screen: the first record, not the first divider.
qsizetype currentOnAppearing(qsizetype count, qsizetype current);

// The way a drag on the cards flips them, once it has gone 20 points: +1 forwards, -1 back;
// nothing for a shorter movement (a click).
std::optional<int> dragStep(double dx, double dy);
inline constexpr double dragMinimum = 20;

} // namespace velloran::crate
