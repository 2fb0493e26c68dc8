// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FindIndex.h"

#include "model/FindText.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Counts reserved capacity, not only the elements in use, so heldBytes reports what the vectors
// hold.
template<typename T>
std::size_t capacityBytes(const T &values)
{
    return values.capacity() * sizeof(typename T::value_type);
}

// Views the same UTF-16 characters without copying, so Qt's qHash can hash them.
QStringView view(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

// The distinct words met while building, each kept once in the order first met; looked up by
// open addressing on the words' hashes.
class WordTable {
public:
    // The slot count is a power of two, at least 1024 and at least twice `expected`, so masking
    // with size - 1 stands in for a modulo; 3000 expected words give 8192 slots. m_starts begins
    // with 0 so that word i spans m_starts[i] to m_starts[i + 1].
    explicit WordTable(std::size_t expected)
    {
        std::size_t size = 1024;
        while (size < expected * 2)
            size *= 2;
        m_slots.assign(size, 0);
        m_starts.push_back(0);
    }

    std::uint32_t idOf(std::u16string_view word)
    {
        // Doubles before an insert that would fill more than half the slots, which keeps probe
        // runs short and guarantees an empty slot to end the probe loop.
        if ((m_starts.size() + 1) * 2 > m_slots.size())
            grow();
        std::size_t slot = qHash(view(word)) & (m_slots.size() - 1);
        // Linear probing: a slot holds an id + 1, so 0 marks it empty; a word already held returns
        // its first id.
        while (const std::uint32_t held = m_slots[slot]) {
            if (at(held - 1) == word)
                return held - 1;
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        // Ids count up in the order words are first met, so a new id equals the number of words
        // before it.
        const auto id = std::uint32_t(m_starts.size() - 1);
        m_chars.append(word);
        m_starts.push_back(std::uint32_t(m_chars.size()));
        m_slots[slot] = id + 1;
        return id;
    }

    std::size_t size() const { return m_starts.size() - 1; }
    std::u16string_view at(std::uint32_t id) const
    {
        // All words share one character buffer; a word runs from its own start to the next word's
        // start.
        return std::u16string_view(m_chars).substr(m_starts[id], m_starts[id + 1] - m_starts[id]);
    }

private:
    // Every word is placed again, because its slot depends on the mask, and the mask changes with
    // the size.
    void grow()
    {
        std::vector<std::uint32_t> slots(m_slots.size() * 2, 0);
        for (std::uint32_t id = 0; id < size(); ++id) {
            std::size_t slot = qHash(view(at(id))) & (slots.size() - 1);
            while (slots[slot])
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = id + 1;
        }
        m_slots = std::move(slots);
    }

    std::vector<std::uint32_t> m_slots; // a word's id + 1, 0 for none
    std::u16string m_chars;
    std::vector<std::uint32_t> m_starts;
};

// Appends a key: the words joined by spaces, a leading "the" left out when more follow.
void appendKey(std::u16string &keys, const std::u16string &chars, const std::vector<find::WordSpan> &words,
               std::size_t first, std::size_t last)
{
    // "The Wall" keys as "wall", but a title that is only "The" keeps it, since no word would be
    // left.
    if (last - first > 1 && std::u16string_view(chars).substr(words[first].start, words[first].length) == u"the")
        ++first;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first)
            keys.push_back(u' ');
        keys.append(chars, words[i].start, words[i].length);
    }
}

} // namespace

// Folds each entry's title and artist into words and gives each distinct word an id. It then
// renumbers the ids in sorted word order and builds, for each word, the list of entries that hold
// it.
FindIndex::FindIndex(QList<ShelfEntry> entries)
    : m_entries(std::move(entries))
{
    const std::size_t count = std::size_t(m_entries.size());
    WordTable table(count);
    m_entryStart.reserve(count + 1);
    // The reserves are guesses of six words and forty key characters per entry; the shrinks below
    // give back what was not used.
    m_entryWords.reserve(count * 6);
    m_keyStart.reserve(2 * count + 1);
    m_keyChars.reserve(count * 40);
    m_keyStart.push_back(0);
    m_leadingThe.reserve(count);

    std::u16string chars;
    std::vector<find::WordSpan> words;
    for (const ShelfEntry &entry : std::as_const(m_entries)) {
        chars.clear();
        words.clear();
        // Title words come first in `words` and artist words after them; titleWords marks where
        // the artist's begin.
        find::appendFoldedWords(entry.title, chars, words);
        const std::size_t titleWords = words.size();
        find::appendFoldedWords(entry.artist, chars, words);
        m_entryStart.push_back(std::uint32_t(m_entryWords.size()));
        for (std::size_t i = 0; i < words.size(); ++i) {
            const WordId id = table.idOf(std::u16string_view(chars).substr(words[i].start, words[i].length));
            // Artist words carry artistBit so title-only checks can skip them. The id is still the
            // table's here and is renumbered below.
            m_entryWords.push_back(i < titleWords ? id : id | artistBit);
        }
        const auto leadingThe = [&](std::size_t first, std::size_t last) {
            return last - first > 1 && std::u16string_view(chars).substr(words[first].start, words[first].length) == u"the";
        };
        // Uses the same rule as appendKey, so ranking knows whether the title key or the artist
        // key lost a leading "the".
        m_leadingThe.push_back(std::uint8_t((leadingThe(0, titleWords) ? titleThe : 0)
                                            | (leadingThe(titleWords, words.size()) ? artistThe : 0)));
        // Each entry adds two keys, so entry e's title key lies between m_keyStart[2e] and [2e +
        // 1], and its artist key between [2e + 1] and [2e + 2].
        appendKey(m_keyChars, chars, words, 0, titleWords);
        m_keyStart.push_back(std::uint32_t(m_keyChars.size()));
        appendKey(m_keyChars, chars, words, titleWords, words.size());
        m_keyStart.push_back(std::uint32_t(m_keyChars.size()));
    }
    // Closing bound, so entry e's words are always m_entryWords from m_entryStart[e] up to
    // m_entryStart[e + 1].
    m_entryStart.push_back(std::uint32_t(m_entryWords.size()));
    m_entryWords.shrink_to_fit();
    m_keyChars.shrink_to_fit();

    // The words in sorted order, so that the words sharing a prefix lie in one run.
    std::vector<WordId> order(table.size());
    std::iota(order.begin(), order.end(), WordId(0));
    // Sorted by UTF-16 code units, the same comparison that wordsStartingWith's binary search
    // uses.
    std::sort(order.begin(), order.end(), [&](WordId a, WordId b) { return table.at(a) < table.at(b); });
    std::vector<WordId> sortedId(table.size());
    m_wordStart.reserve(table.size() + 1);
    m_wordStart.push_back(0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // sortedId maps a table id to its place in sorted order; the loop below rewrites every
        // entry word with it and keeps its artist bit.
        sortedId[order[i]] = WordId(i);
        m_wordChars.append(table.at(order[i]));
        m_wordStart.push_back(std::uint32_t(m_wordChars.size()));
    }
    for (WordId &word : m_entryWords)
        word = sortedId[word & ~artistBit] | (word & artistBit);

    // Each word's entries, ascending, each entry once however often it holds the word.
    const std::size_t wordCount = table.size();
    constexpr EntryId none = std::numeric_limits<EntryId>::max();
    std::vector<EntryId> lastEntry(wordCount, none);
    m_postingStart.assign(wordCount + 1, 0);
    // First pass: counts the distinct entries of each word. lastEntry skips a word repeated in one
    // entry, so "Love Love Love" counts once. A count goes into slot word + 1 so that the running
    // sum below gives starts.
    for (EntryId e = 0; e < count; ++e) {
        for (std::uint32_t i = m_entryStart[e]; i < m_entryStart[e + 1]; ++i) {
            const WordId word = m_entryWords[i] & ~artistBit;
            if (std::exchange(lastEntry[word], e) != e)
                ++m_postingStart[word + 1];
        }
    }
    // The running sum turns the counts into starts: with three words holding 2, 1 and 3 entries,
    // [0, 2, 1, 3] becomes [0, 2, 3, 6].
    std::partial_sum(m_postingStart.begin(), m_postingStart.end(), m_postingStart.begin());
    m_postings.resize(m_postingStart.back());
    // Second pass: a write cursor per word fills its run, and entries arrive in ascending order
    // because e rises.
    std::vector<std::uint32_t> next(m_postingStart.begin(), m_postingStart.end() - 1);
    std::fill(lastEntry.begin(), lastEntry.end(), none);
    for (EntryId e = 0; e < count; ++e) {
        for (std::uint32_t i = m_entryStart[e]; i < m_entryStart[e + 1]; ++i) {
            const WordId word = m_entryWords[i] & ~artistBit;
            if (std::exchange(lastEntry[word], e) != e)
                m_postings[next[word]++] = e;
        }
    }
}

// Two binary searches over the sorted words. The first finds the first word not below the prefix.
// The second finds the end of the run from there of words that begin with it; those words sort
// together right after the prefix. An empty prefix gives every word.
FindIndex::WordRange FindIndex::wordsStartingWith(QStringView prefix) const
{
    const std::u16string_view wanted(prefix.utf16(), std::size_t(prefix.size()));
    const auto words = WordId(m_wordStart.size() - 1);
    WordId first = 0;
    WordId count = words;
    while (count > 0) { // the first word not below the prefix
        const WordId half = count / 2;
        if (word(first + half) < wanted) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    WordId last = first;
    count = words - first;
    while (count > 0) { // the first word after it that does not begin with the prefix
        const WordId half = count / 2;
        if (word(last + half).starts_with(wanted)) {
            last += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return {first, last};
}

FindIndex::WordRange FindIndex::wholeWord(QStringView text) const
{
    // A word equal to `text` sorts first among the words it begins, so only range.begin is
    // checked; an empty result still keeps the position.
    const WordRange range = wordsStartingWith(text);
    const std::u16string_view wanted(text.utf16(), std::size_t(text.size()));
    if (!range.isEmpty() && word(range.begin) == wanted)
        return {range.begin, range.begin + 1};
    return {range.begin, range.begin};
}

std::size_t FindIndex::postingCount(WordRange range) const
{
    // Word ids in a range are contiguous and postings lie in id order, so one subtraction counts
    // them: an entry is counted once for each word of the range it holds.
    return m_postingStart[range.end] - m_postingStart[range.begin];
}

// Scans only this entry's own words; with titleOnly, any word that carries artistBit is passed
// over.
bool FindIndex::entryHasWordIn(EntryId entry, WordRange range, bool titleOnly) const
{
    for (std::uint32_t i = m_entryStart[entry]; i < m_entryStart[entry + 1]; ++i) {
        const WordId word = m_entryWords[i];
        if (titleOnly && (word & artistBit))
            continue;
        if (range.contains(word & ~artistBit))
            return true;
    }
    return false;
}

std::size_t FindIndex::heldBytes() const
{
    return sizeof(*this) + capacityBytes(m_wordChars) + capacityBytes(m_wordStart) + capacityBytes(m_postingStart)
        + capacityBytes(m_postings) + capacityBytes(m_entryStart) + capacityBytes(m_entryWords)
        + capacityBytes(m_keyChars) + capacityBytes(m_keyStart) + capacityBytes(m_leadingThe);
}

FindSearch::FindSearch(const FindIndex &index)
    : m_index(index)
{
}

const std::vector<FindIndex::EntryId> &FindSearch::search(const QString &query)
{
    std::vector<QString> words = find::foldedWords(query);
    const QString key = find::foldedKey(words);
    // A lone "the" stays as a word to search for; it is dropped only when more words follow, as in
    // the keys.
    const bool typedThe = words.size() > 1 && words.front() == u"the"_s;
    if (typedThe)
        words.erase(words.begin());
    // No words: every piece of state is cleared, so the next query is looked up afresh rather than
    // narrowed.
    if (words.empty()) {
        m_hasQuery = false;
        m_words.clear();
        m_candidates.clear();
        m_best.clear();
        return m_best;
    }
    std::vector<FindIndex::WordRange> ranges;
    ranges.reserve(words.size());
    for (const QString &word : words)
        ranges.push_back(m_index.wordsStartingWith(word));

    // What matches a longer query also matched the shorter one.
    bool grew = m_hasQuery && words.size() >= m_words.size();
    for (std::size_t i = 0; grew && i < m_words.size(); ++i)
        grew = words[i].startsWith(m_words[i]);
    if (grew)
        narrow(ranges);
    else
        lookUp(ranges);
    m_words = std::move(words);
    m_typedThe = typedThe;
    m_hasQuery = true;
    rank(key, ranges);
    return m_best;
}

void FindSearch::lookUp(const std::vector<FindIndex::WordRange> &ranges)
{
    m_candidates.clear();
    // The entries of the word with the fewest, each checked against the others.
    const auto rarest = std::min_element(ranges.begin(), ranges.end(), [&](auto a, auto b) {
        return m_index.postingCount(a) < m_index.postingCount(b);
    });
    if (rarest->isEmpty())
        return;
    // m_seen holds, for each entry, the number of the lookup that last visited it. Raising
    // m_lookups voids all marks without clearing them; only when the counter wraps to 0 is the
    // array cleared.
    if (m_seen.size() != std::size_t(m_index.size()))
        m_seen.assign(std::size_t(m_index.size()), 0);
    if (++m_lookups == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_lookups = 1;
    }
    m_index.forEachEntryIn(*rarest, [&](FindIndex::EntryId entry) {
        // An entry can be posted under several words of one prefix range ("pin" covers "pine" and
        // "pink"); the mark makes sure it is tested and added only once.
        if (std::exchange(m_seen[entry], m_lookups) != m_lookups && matchesAll(entry, ranges))
            m_candidates.push_back(entry);
    });
    // Postings of different words interleave, so sorting restores the library's order, which rank
    // relies on.
    std::sort(m_candidates.begin(), m_candidates.end());
}

void FindSearch::narrow(const std::vector<FindIndex::WordRange> &ranges)
{
    // erase_if keeps the survivors in their order.
    std::erase_if(m_candidates, [&](FindIndex::EntryId entry) { return !matchesAll(entry, ranges); });
}

bool FindSearch::matchesAll(FindIndex::EntryId entry, const std::vector<FindIndex::WordRange> &ranges) const
{
    return std::all_of(ranges.begin(), ranges.end(),
                       [&](FindIndex::WordRange range) { return m_index.entryHasWordIn(entry, range); });
}

// Places run from 0 to 7: title equal to the key, title starting with it, artist starting with it,
// each split in two by the "the" rule; then all words in the title (6) or not (7). Entries where
// not every typed word is whole get 8 more.
int FindSearch::tier(FindIndex::EntryId entry, QStringView key, const std::vector<FindIndex::WordRange> &ranges,
                     const std::vector<FindIndex::WordRange> &whole) const
{
    // `whole` is empty when some typed word is whole in no entry (a word typed in part).
    const bool allWhole = !whole.empty() && std::all_of(whole.begin(), whole.end(), [&](FindIndex::WordRange range) {
        return m_index.entryHasWordIn(entry, range);
    });
    // Tiers in pairs: what was typed with its "the" before the same without it.
    const auto withThe = [&](int tier, bool hasThe) { return 2 * tier + (m_typedThe && !hasThe ? 1 : 0); };
    // When "the" was typed, an entry whose key had no leading "the" drops one place: its title key
    // equal to the key gives 1 instead of 0.
    const int place = [&] {
        const QStringView title = m_index.titleKey(entry);
        if (title == key)
            return withThe(0, m_index.titleHasLeadingThe(entry));
        if (title.startsWith(key))
            return withThe(1, m_index.titleHasLeadingThe(entry));
        if (m_index.artistKey(entry).startsWith(key))
            return withThe(2, m_index.artistHasLeadingThe(entry));
        const bool allInTitle = std::all_of(ranges.begin(), ranges.end(), [&](FindIndex::WordRange range) {
            return m_index.entryHasWordIn(entry, range, true);
        });
        return allInTitle ? 6 : 7;
    }();
    // Whole-word entries always come first: the worst of them (7) still ranks before the best
    // partial one (8).
    return (allWhole ? 0 : 8) + place;
}

void FindSearch::rank(const QString &key, const std::vector<FindIndex::WordRange> &ranges)
{
    std::vector<FindIndex::WordRange> whole;
    whole.reserve(m_words.size());
    for (const QString &word : m_words)
        whole.push_back(m_index.wholeWord(word));
    // If some typed word is whole in no entry, no entry can have every word whole, so the check is
    // skipped for all of them.
    if (std::any_of(whole.begin(), whole.end(), [](FindIndex::WordRange range) { return range.isEmpty(); }))
        whole.clear();
    // Candidates come in the library's order, so each tier fills with its first few.
    constexpr int tiers = 16;
    std::array<std::vector<FindIndex::EntryId>, tiers> byTier;
    // Once tiers 0 to i together hold maxMatches entries, no later tier can reach the result. If
    // tier 0 holds one entry and tier 2 the rest, settledTiers becomes 3, and entries of tiers 3
    // to 15 are skipped without being stored.
    int settledTiers = tiers; // tiers past a full run of better ones are not needed
    int better = 0;
    for (const FindIndex::EntryId entry : m_candidates) {
        const int t = tier(entry, key, ranges, whole);
        // A tier that is already full is skipped too, since more entries from it could never be
        // shown.
        if (t >= settledTiers || byTier[std::size_t(t)].size() >= std::size_t(maxMatches))
            continue;
        byTier[std::size_t(t)].push_back(entry);
        better = 0;
        for (int i = 0; i < tiers; ++i) {
            better += int(byTier[std::size_t(i)].size());
            if (better >= maxMatches) {
                settledTiers = i + 1;
                break;
            }
        }
    }
    m_best.clear();
    // Tiers are joined best first, each in the library's order, and the joined list is cut at
    // maxMatches.
    for (const auto &run : byTier) {
        for (const FindIndex::EntryId entry : run) {
            if (m_best.size() < std::size_t(maxMatches))
                m_best.push_back(entry);
        }
    }
}

// A fresh FindSearch each call, so nothing is narrowed from an earlier query; the result is
// returned as a copy of its list.
std::vector<FindIndex::EntryId> findMatches(const FindIndex &index, const QString &query)
{
    FindSearch search(index);
    return search.search(query);
}

} // namespace velloran
