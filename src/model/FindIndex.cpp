#include "model/FindIndex.h"

#include "model/FindText.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// What a string's characters take on the heap: the block's header and its capacity, rounded
// up as the allocator does.
std::size_t stringBytes(const QString &text)
{
    if (text.isDetached() && text.capacity() > 0)
        return (sizeof(QArrayData) + std::size_t(text.capacity() + 1) * sizeof(char16_t) + 15) / 16 * 16;
    return 0;
}

template<typename T>
std::size_t vectorBytes(const std::vector<T> &values)
{
    return values.capacity() * sizeof(T);
}

} // namespace

FindIndex::FindIndex(QList<ShelfEntry> entries)
    : m_entries(std::move(entries))
{
    const std::size_t count = std::size_t(m_entries.size());
    QHash<QString, WordId> firstSeen;
    firstSeen.reserve(qsizetype(count));
    std::vector<QString> words;
    m_entryStart.reserve(count + 1);
    m_entryWords.reserve(count * 6);
    m_titleKeys.reserve(count);
    m_artistKeys.reserve(count);

    const auto wordId = [&](QString &word) {
        auto found = firstSeen.constFind(word);
        if (found != firstSeen.constEnd())
            return found.value();
        const auto id = WordId(words.size());
        word.squeeze();
        firstSeen.insert(word, id);
        words.push_back(word);
        return id;
    };
    for (const ShelfEntry &entry : std::as_const(m_entries)) {
        m_entryStart.push_back(std::uint32_t(m_entryWords.size()));
        std::vector<QString> title = find::foldedWords(entry.title);
        std::vector<QString> artist = find::foldedWords(entry.artist);
        for (QString &word : title)
            m_entryWords.push_back(wordId(word));
        for (QString &word : artist)
            m_entryWords.push_back(wordId(word) | artistBit);
        m_titleKeys.push_back(find::foldedKey(title));
        m_titleKeys.back().squeeze();
        m_artistKeys.push_back(find::foldedKey(artist));
        m_artistKeys.back().squeeze();
    }
    m_entryStart.push_back(std::uint32_t(m_entryWords.size()));
    m_entryWords.shrink_to_fit();
    firstSeen.clear();

    // The words in sorted order, so that the words sharing a prefix lie in one run.
    std::vector<WordId> order(words.size());
    std::iota(order.begin(), order.end(), WordId(0));
    std::sort(order.begin(), order.end(), [&](WordId a, WordId b) { return words[a] < words[b]; });
    std::vector<WordId> sortedId(words.size());
    m_words.reserve(words.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sortedId[order[i]] = WordId(i);
        m_words.push_back(std::move(words[order[i]]));
    }
    for (WordId &word : m_entryWords)
        word = sortedId[word & ~artistBit] | (word & artistBit);

    // Each word's entries, ascending, each entry once however often it holds the word.
    constexpr EntryId none = std::numeric_limits<EntryId>::max();
    std::vector<EntryId> lastEntry(m_words.size(), none);
    m_postingStart.assign(m_words.size() + 1, 0);
    for (EntryId e = 0; e < count; ++e) {
        for (std::uint32_t i = m_entryStart[e]; i < m_entryStart[e + 1]; ++i) {
            const WordId word = m_entryWords[i] & ~artistBit;
            if (std::exchange(lastEntry[word], e) != e)
                ++m_postingStart[word + 1];
        }
    }
    std::partial_sum(m_postingStart.begin(), m_postingStart.end(), m_postingStart.begin());
    m_postings.resize(m_postingStart.back());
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

FindIndex::WordRange FindIndex::wordsStartingWith(const QString &prefix) const
{
    const auto first = std::lower_bound(m_words.begin(), m_words.end(), prefix);
    const auto last =
        std::partition_point(first, m_words.end(), [&](const QString &word) { return word.startsWith(prefix); });
    return {WordId(first - m_words.begin()), WordId(last - m_words.begin())};
}

std::size_t FindIndex::postingCount(WordRange range) const
{
    return m_postingStart[range.end] - m_postingStart[range.begin];
}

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
    std::size_t bytes = sizeof(*this) + vectorBytes(m_words) + vectorBytes(m_postingStart) + vectorBytes(m_postings)
        + vectorBytes(m_entryStart) + vectorBytes(m_entryWords) + vectorBytes(m_titleKeys) + vectorBytes(m_artistKeys);
    for (const std::vector<QString> *strings : {&m_words, &m_titleKeys, &m_artistKeys}) {
        for (const QString &text : *strings)
            bytes += stringBytes(text);
    }
    return bytes;
}

FindSearch::FindSearch(const FindIndex &index)
    : m_index(index)
{
}

const std::vector<FindIndex::EntryId> &FindSearch::search(const QString &query)
{
    std::vector<QString> words = find::foldedWords(query);
    const QString key = find::foldedKey(words);
    if (words.size() > 1 && words.front() == u"the"_s)
        words.erase(words.begin());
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
    if (m_seen.size() != std::size_t(m_index.size()))
        m_seen.assign(std::size_t(m_index.size()), 0);
    if (++m_lookups == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_lookups = 1;
    }
    m_index.forEachEntryIn(*rarest, [&](FindIndex::EntryId entry) {
        if (std::exchange(m_seen[entry], m_lookups) != m_lookups && matchesAll(entry, ranges))
            m_candidates.push_back(entry);
    });
    std::sort(m_candidates.begin(), m_candidates.end());
}

void FindSearch::narrow(const std::vector<FindIndex::WordRange> &ranges)
{
    std::erase_if(m_candidates, [&](FindIndex::EntryId entry) { return !matchesAll(entry, ranges); });
}

bool FindSearch::matchesAll(FindIndex::EntryId entry, const std::vector<FindIndex::WordRange> &ranges) const
{
    return std::all_of(ranges.begin(), ranges.end(),
                       [&](FindIndex::WordRange range) { return m_index.entryHasWordIn(entry, range); });
}

int FindSearch::tier(FindIndex::EntryId entry, const QString &key,
                     const std::vector<FindIndex::WordRange> &ranges) const
{
    const QString &title = m_index.titleKey(entry);
    if (title == key)
        return 0;
    if (title.startsWith(key))
        return 1;
    if (m_index.artistKey(entry).startsWith(key))
        return 2;
    const bool allInTitle = std::all_of(ranges.begin(), ranges.end(), [&](FindIndex::WordRange range) {
        return m_index.entryHasWordIn(entry, range, true);
    });
    return allInTitle ? 3 : 4;
}

void FindSearch::rank(const QString &key, const std::vector<FindIndex::WordRange> &ranges)
{
    // Candidates come in the library's order, so each tier fills with its first few.
    constexpr int tiers = 5;
    std::array<std::vector<FindIndex::EntryId>, tiers> byTier;
    int settledTiers = tiers; // tiers past a full run of better ones are not needed
    int better = 0;
    for (const FindIndex::EntryId entry : m_candidates) {
        const int t = tier(entry, key, ranges);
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
    for (const auto &run : byTier) {
        for (const FindIndex::EntryId entry : run) {
            if (m_best.size() < std::size_t(maxMatches))
                m_best.push_back(entry);
        }
    }
}

std::vector<FindIndex::EntryId> findMatches(const FindIndex &index, const QString &query)
{
    FindSearch search(index);
    return search.search(query);
}

} // namespace velloran
