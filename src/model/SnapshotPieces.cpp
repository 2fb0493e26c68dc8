// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SnapshotPieces.h"

#include <cstring>

namespace velloran {

namespace {

// Deeper than anything the library writes, and far inside the JSON parser's own bound.
constexpr int maxDepth = 64;

// The one top-level key that holds an integer rather than a list.
constexpr QByteArrayView fullWalkKey = "fullWalkAt";

// Any key other than these three, or fullWalkKey, makes the cut fail.
std::optional<SnapshotPiece::List> listNamed(QByteArrayView key)
{
    if (key == "saved")
        return SnapshotPiece::List::saved;
    if (key == "playlists")
        return SnapshotPiece::List::playlists;
    if (key == "records")
        return SnapshotPiece::List::records;
    return std::nullopt;
}

// Walks the top-level object without parsing its elements. Each list is split into pieces of whole
// elements, joined by commas, without the list's brackets.
class Cutter {
public:
    Cutter(QByteArrayView bytes, qsizetype pieceBytes) : m_bytes(bytes), m_pieceBytes(pieceBytes) {}

    std::optional<SnapshotCut> cut()
    {
        // Whitespace between tokens is never skipped, so only the compact form passes: a space
        // before '{' or after ':' fails the cut.
        if (!take('{'))
            return std::nullopt;
        bool seen[3] = {false, false, false};
        int lists = 0;
        // Runs until all three lists are seen, then goes on while a comma follows. fullWalkAt may
        // stand before, between or after the lists, and each list must appear exactly once.
        for (int field = 0; lists < 3 || (m_at < m_bytes.size() && m_bytes[m_at] == ','); ++field) {
            if (field > 0 && !take(','))
                return std::nullopt;
            const std::optional<QByteArrayView> name = key();
            if (!name || !take(':'))
                return std::nullopt;
            if (*name == fullWalkKey) {
                // A second fullWalkAt, or one that is not an integer, fails the cut. The
                // assignment inside the test stores the value.
                if (m_cut.fullWalkAt || !(m_cut.fullWalkAt = integer()))
                    return std::nullopt;
                continue;
            }
            const std::optional<SnapshotPiece::List> list = listNamed(*name);
            if (!list || seen[int(*list)] || !take('['))
                return std::nullopt;
            seen[int(*list)] = true;
            ++lists;
            if (!elements(*list))
                return std::nullopt;
        }
        // Nothing may follow the closing brace, not even a newline.
        if (!take('}') || m_at != m_bytes.size())
            return std::nullopt;
        return std::move(m_cut);
    }

private:
    bool take(char c)
    {
        if (m_at >= m_bytes.size() || m_bytes[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // A key without escapes.
    std::optional<QByteArrayView> key()
    {
        if (!take('"'))
            return std::nullopt;
        const qsizetype start = m_at;
        // A backslash stops the scan, and the check for the closing quote then fails, so a key
        // with an escape fails the cut.
        while (m_at < m_bytes.size() && m_bytes[m_at] != '"' && m_bytes[m_at] != '\\')
            ++m_at;
        const QByteArrayView name = m_bytes.sliced(start, m_at - start);
        if (!take('"'))
            return std::nullopt;
        return name;
    }

    // An integer as the library writes one: an optional minus and up to 18 digits.
    std::optional<qint64> integer()
    {
        const bool negative = take('-');
        qint64 value = 0;
        int digits = 0;
        for (; m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9'; ++m_at, ++digits) {
            // Refuses a 19th digit, which keeps the value inside qint64. It also refuses a digit
            // after a leading zero: 007 fails, while 0 and -0 pass.
            if (digits == 18 || (digits == 1 && value == 0))
                return std::nullopt;
            value = value * 10 + (m_bytes[m_at] - '0');
        }
        if (digits == 0)
            return std::nullopt;
        return negative ? -value : value;
    }

    // From a string's opening quote to its closing one. Most of the file is strings, so the
    // quotes are looked for a run at a time; one is escaped when an odd number of backslashes
    // stands before it.
    bool skipString()
    {
        const char *data = m_bytes.data();
        qsizetype end = m_at + 1;
        for (;;) {
            const void *quote = std::memchr(data + end, '"', size_t(m_bytes.size() - end));
            if (!quote)
                return false;
            end = static_cast<const char *>(quote) - data;
            qsizetype backslashes = 0;
            // Counts the backslashes just before the quote. The walk stops at the opening quote at
            // the latest, since m_at still points at it. With a\\" the count is two and the string
            // ends; with a\" it is one and the search goes on.
            while (data[end - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                break;
            ++end;
        }
        m_at = end;
        return true;
    }

    // The elements of a list whose '[' was taken, up to and including its ']'.
    bool elements(SnapshotPiece::List list)
    {
        // An empty list adds no piece.
        if (take(']'))
            return true;
        qsizetype pieceStart = m_at;
        qsizetype elementStart = m_at;
        // Braces and brackets share one depth; only commas and ']' at depth 0 belong to this list.
        int depth = 0;
        for (; m_at < m_bytes.size(); ++m_at) {
            const char c = m_bytes[m_at];
            switch (c) {
            case '"':
                if (!skipString())
                    return false;
                break;
            case '{':
            case '[':
                if (++depth > maxDepth)
                    return false;
                break;
            case '}':
                if (--depth < 0)
                    return false;
                break;
            case ']':
                if (depth == 0) {
                    // An element with no bytes, as in [1,] or [,1], fails the cut.
                    if (m_at == elementStart)
                        return false;
                    // The last piece holds everything since pieceStart, however short.
                    m_cut.pieces.append({list, m_bytes.sliced(pieceStart, m_at - pieceStart)});
                    ++m_at;
                    return true;
                }
                --depth;
                break;
            case ',':
                if (depth != 0)
                    break;
                if (m_at == elementStart)
                    return false;
                // A piece closes at the first top-level comma at least pieceBytes past its start,
                // so a piece may run over the bound by one element. With pieceBytes 10 and 4-byte
                // elements, each piece holds three elements in 14 bytes.
                if (m_at - pieceStart >= m_pieceBytes) {
                    m_cut.pieces.append({list, m_bytes.sliced(pieceStart, m_at - pieceStart)});
                    pieceStart = m_at + 1;
                }
                elementStart = m_at + 1;
                break;
            default:
                break;
            }
        }
        // Reaching the end of the bytes inside a list fails the cut.
        return false;
    }

    QByteArrayView m_bytes;
    qsizetype m_pieceBytes;
    qsizetype m_at = 0;
    // Gathers the pieces in file order and fullWalkAt, and is returned only when the whole object
    // has been walked.
    SnapshotCut m_cut;
};

} // namespace

std::optional<SnapshotCut> cutSnapshot(QByteArrayView bytes, qsizetype pieceBytes)
{
    return Cutter(bytes, pieceBytes).cut();
}

} // namespace velloran
