// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velloran {

// The library's entries made searchable by what a person types to find a record: the word
// prefixes of each entry's title and artist (a playlist's name and owner), compared folded
// (see find::foldedWords). Each distinct word is kept once, in sorted order, with the entries
// holding it; a typed prefix is then a run of that order, found by binary search, and an entry
// matches a prefix when one of its words lies in that run.
class FindIndex {
public:
    using EntryId = std::uint32_t;
    using WordId = std::uint32_t;

    // A run of the sorted words, those beginning with one typed prefix.
    struct WordRange {
        WordId begin = 0;
        WordId end = 0;
        bool isEmpty() const { return begin == end; }
        bool contains(WordId word) const { return word >= begin && word < end; }
    };

    FindIndex() = default;
    explicit FindIndex(QList<ShelfEntry> entries);

    const QList<ShelfEntry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }

    // The words that begin with `prefix` (a folded word).
    WordRange wordsStartingWith(QStringView prefix) const;
    // The word itself, or an empty run when no entry holds it.
    WordRange wholeWord(QStringView word) const;
    // The number of (word, entry) pairs in a run: the work of listing its entries.
    std::size_t postingCount(WordRange range) const;
    // Calls `visit(entry)` for each entry holding a word of the run (once per word it holds).
    template<typename Visit>
    void forEachEntryIn(WordRange range, Visit &&visit) const
    {
        for (std::size_t i = m_postingStart[range.begin]; i < m_postingStart[range.end]; ++i)
            visit(m_postings[i]);
    }

    // Whether an entry has a word in the run: in its title (or name) when `titleOnly`.
    bool entryHasWordIn(EntryId entry, WordRange range, bool titleOnly = false) const;
    // The entry's title and artist as compared whole (find::foldedKey).
    QStringView titleKey(EntryId entry) const { return keyAt(2 * std::size_t(entry)); }
    QStringView artistKey(EntryId entry) const { return keyAt(2 * std::size_t(entry) + 1); }
    // Whether the title (or the artist) begins with the word "the" that its key leaves out.
    bool titleHasLeadingThe(EntryId entry) const { return m_leadingThe[entry] & titleThe; }
    bool artistHasLeadingThe(EntryId entry) const { return m_leadingThe[entry] & artistThe; }

    // The bytes the index holds beyond the entries it was given (which the library shares),
    // counted from the capacities of its containers.
    std::size_t heldBytes() const;

private:
    // An entry's word with the artist bit set when it comes from the artist line.
    static constexpr WordId artistBit = WordId(1) << 31;
    static constexpr std::uint8_t titleThe = 1;
    static constexpr std::uint8_t artistThe = 2;

    std::u16string_view word(WordId id) const
    {
        return std::u16string_view(m_wordChars).substr(m_wordStart[id], m_wordStart[id + 1] - m_wordStart[id]);
    }
    QStringView keyAt(std::size_t key) const
    {
        return QStringView(m_keyChars.data() + m_keyStart[key], qsizetype(m_keyStart[key + 1] - m_keyStart[key]));
    }

    QList<ShelfEntry> m_entries;
    // The distinct words in sorted order, one after the other.
    std::u16string m_wordChars;
    std::vector<std::uint32_t> m_wordStart;    // word -> its first character; one more at the end
    std::vector<std::uint32_t> m_postingStart; // word -> first of its entries in m_postings
    std::vector<EntryId> m_postings;           // the entries of each word, ascending
    std::vector<std::uint32_t> m_entryStart;   // entry -> first of its words in m_entryWords
    std::vector<WordId> m_entryWords;          // each entry's words, the artist's marked
    // Each entry's title key and then its artist key, one after the other.
    std::u16string m_keyChars;
    std::vector<std::uint32_t> m_keyStart;
    std::vector<std::uint8_t> m_leadingThe; // per entry: titleThe, artistThe
};

// One person's search over an index as they type. Each call gives the best matches for the
// whole query, at most `maxMatches`, best first: an entry matches when every typed word begins
// one of its words (a leading "the" before other words is not required). Entries holding every
// typed word whole come before those where some typed word only begins a word. Then an exact
// title comes first, then titles beginning with what was typed, then artists that do, then
// entries whose title holds every word, then the rest; among the first three, one that also
// begins with a typed leading "the" comes first. Ties keep the library's order. While the query only
// grows (a character or a word added), the last call's matches are narrowed instead of being
// looked up again.
class FindSearch {
public:
    static constexpr int maxMatches = 8;

    explicit FindSearch(const FindIndex &index);

    // The ids of the best matching entries, best first.
    const std::vector<FindIndex::EntryId> &search(const QString &query);
    const std::vector<FindIndex::EntryId> &matches() const { return m_best; }
    // Every entry the last query matched, in the library's order.
    const std::vector<FindIndex::EntryId> &candidates() const { return m_candidates; }

private:
    void lookUp(const std::vector<FindIndex::WordRange> &ranges);
    void narrow(const std::vector<FindIndex::WordRange> &ranges);
    bool matchesAll(FindIndex::EntryId entry, const std::vector<FindIndex::WordRange> &ranges) const;
    int tier(FindIndex::EntryId entry, QStringView key, const std::vector<FindIndex::WordRange> &ranges,
             const std::vector<FindIndex::WordRange> &whole) const;
    void rank(const QString &key, const std::vector<FindIndex::WordRange> &ranges);

    const FindIndex &m_index;
    std::vector<QString> m_words; // the required words of the last query
    bool m_typedThe = false;      // whether it began with "the" before other words
    bool m_hasQuery = false;
    std::vector<FindIndex::EntryId> m_candidates;
    std::vector<FindIndex::EntryId> m_best;
    std::vector<std::uint32_t> m_seen; // per entry: the lookup that last listed it
    std::uint32_t m_lookups = 0;
};

// The best matches for a query, as a fresh search gives them.
std::vector<FindIndex::EntryId> findMatches(const FindIndex &index, const QString &query);

} // namespace velloran
