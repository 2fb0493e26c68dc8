// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <vector>

namespace velloran {

// Names compared as the user's language compares them: "Émile" among the E's in English,
// French and German, "Åsa" after "Zoë" in Swedish, where Å is a letter of its own. Case is
// not told apart. The C locale (no language chosen) compares as English does.
class NameCollation {
public:
    explicit NameCollation(const QLocale &locale = QLocale());

    int compare(QStringView a, QStringView b) const { return m_collator.compare(a, b); }

    // For each name, its place among the distinct names in this collation: equal for names
    // that compare equal. A sort over thousands compares these numbers instead of the names,
    // each name's sort key made once.
    std::vector<int> ranks(const QList<QString> &names) const;

    // The letter a divider shows for a name beginning with `letter` (one letter, upper case):
    // its base letter ("É" files under "E"), unless the language files the letter on its own
    // ("Å" in Swedish).
    QString dividerLetter(const QString &letter) const;

private:
    QCollator m_collator;
};

// The locale names are compared and counts are written in: the C locale, which says nothing
// of a language, stands for English.
QLocale userLocale(const QLocale &locale);

} // namespace velloran
