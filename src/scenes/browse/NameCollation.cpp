// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/NameCollation.h"

#include <QHash>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// The letter a letter is written with, without its accent or stroke.
QString baseLetter(const QString &letter)
{
    const QString decomposed = letter.normalized(QString::NormalizationForm_D);
    if (decomposed.isEmpty())
        return letter;
    switch (decomposed.front().unicode()) {
    case u'Ø': return u"O"_s;
    case u'Ł': return u"L"_s;
    case u'Đ': return u"D"_s;
    case u'Ħ': return u"H"_s;
    default: break;
    }
    return decomposed.front().isHighSurrogate() ? letter : QString(decomposed.front());
}

} // namespace

QLocale userLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

NameCollation::NameCollation(const QLocale &locale)
    : m_collator(userLocale(locale))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

std::vector<int> NameCollation::ranks(const QList<QString> &names) const
{
    // Many records share an artist: each distinct name is keyed once.
    QHash<QString, int> index;
    index.reserve(names.size());
    std::vector<int> distinctOf(std::size_t(names.size()));
    std::vector<QCollatorSortKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto it = index.constFind(names.at(i));
        if (it == index.constEnd()) {
            it = index.insert(names.at(i), int(keys.size()));
            keys.push_back(m_collator.sortKey(names.at(i)));
        }
        distinctOf[std::size_t(i)] = *it;
    }
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
    std::vector<int> rankOf(keys.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[std::size_t(order[i])].compare(keys[std::size_t(order[i - 1])]) != 0)
            ++rank;
        rankOf[std::size_t(order[i])] = rank;
    }
    std::vector<int> result(std::size_t(names.size()));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = rankOf[std::size_t(distinctOf[i])];
    return result;
}

QString NameCollation::dividerLetter(const QString &letter) const
{
    const QString base = baseLetter(letter);
    if (base == letter)
        return letter;
    // The same letter to the language when a difference in the next letter outweighs the
    // accent both ways; a letter of its own sorts apart from its base whatever follows.
    const bool sameLetter = compare(QString(letter + u'a'), QString(base + u'b')) < 0
        && compare(QString(letter + u'b'), QString(base + u'a')) > 0;
    return sameLetter ? base : letter;
}

} // namespace velloran
