// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FindText.h"

#include <QChar>
#include <QList>

using namespace Qt::StringLiterals;

namespace velloran::find {

namespace {

// Any unit at or above 0x80 sends the text down the Unicode path; empty text counts as ASCII.
bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Both the straight apostrophe and the typographic right single quote can join a word.
bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019';
}

// These are the combining marks that NFKD splits off base letters; dropping them turns "é" into
// "e".
bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

// Letters that decomposing leaves whole but that people type as plain Latin ones.
const char16_t *plainLatin(char32_t c)
{
    // Matched after case folding, so an uppercase "Ø" has already become "ø" here.
    switch (c) {
    case U'ø': return u"o";
    case U'ł': return u"l";
    case U'đ': return u"d";
    case U'ħ': return u"h";
    case U'ı': return u"i";
    case U'æ': return u"ae";
    case U'œ': return u"oe";
    case U'ß': return u"ss";
    case U'þ': return u"th";
    default: return nullptr;
    }
}

// Collects the characters of the words as they come, and where each word ends.
class WordWriter {
public:
    // The writer starts at the buffer's current end, so the spans it records are offsets into the
    // whole shared buffer and words already in it stay as they are.
    WordWriter(std::u16string &chars, std::vector<WordSpan> &words)
        : m_chars(chars)
        , m_words(words)
        , m_start(chars.size())
    {
    }

    void append(char16_t c) { m_chars.push_back(c); }
    bool inWord() const { return m_chars.size() > m_start; }
    void endWord()
    {
        // Only non-empty runs become words, so runs of separators or a leading separator add no
        // empty word.
        if (inWord())
            m_words.push_back({std::uint32_t(m_start), std::uint32_t(m_chars.size() - m_start)});
        m_start = m_chars.size();
    }

private:
    std::u16string &m_chars;
    std::vector<WordSpan> &m_words;
    std::size_t m_start;
};

// Most titles are plain ASCII; they are split and lower-cased without decomposing them.
void appendAsciiWords(QStringView text, WordWriter &out)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // Digits and lowercase letters are kept as they are; uppercase letters are shifted by the
        // distance from "A" to "a".
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out.append(c);
        else if (c >= u'A' && c <= u'Z')
            out.append(char16_t(c - u'A' + u'a'));
        else if (!(c == u'\'' && out.inWord()))
            out.endWord();
    }
    // Closes a word that runs to the end of the text.
    out.endWord();
}

void appendUnicodeWords(QStringView text, WordWriter &out)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    const char16_t *units = QStringView(decomposed).utf16();
    const qsizetype length = decomposed.size();
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = units[i];
        // A surrogate pair is joined into one code point so that its category and folding apply to
        // the whole character; a lone surrogate stays a single unit, is no letter, and ends the
        // word.
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(units[i + 1]))
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
        if (isMark(c))
            continue;
        if (QChar::isLetterOrNumber(c)) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (const char16_t *plain = plainLatin(folded)) {
                for (; *plain; ++plain)
                    out.append(*plain);
            } else if (QChar::requiresSurrogates(folded)) {
                out.append(QChar::highSurrogate(folded));
                out.append(QChar::lowSurrogate(folded));
            } else {
                out.append(char16_t(folded));
            }
        } else if (!(isApostrophe(c) && out.inWord())) {
            out.endWord();
        }
    }
    out.endWord();
}

} // namespace

void appendFoldedWords(QStringView text, std::u16string &chars, std::vector<WordSpan> &words)
{
    WordWriter out(chars, words);
    // Both paths share one writer, so their words land in the same buffer with the same span
    // rules.
    if (isAscii(text))
        appendAsciiWords(text, out);
    else
        appendUnicodeWords(text, out);
}

std::vector<QString> foldedWords(QStringView text)
{
    std::u16string chars;
    std::vector<WordSpan> spans;
    appendFoldedWords(text, chars, spans);
    std::vector<QString> words;
    words.reserve(spans.size());
    for (const WordSpan span : spans)
        words.push_back(QStringView(chars.data() + span.start, qsizetype(span.length)).toString());
    return words;
}

QString foldedKey(const std::vector<QString> &words)
{
    QString key;
    // "the" is dropped only when more words follow: ["the"] stays "the", while ["the", "beatles"]
    // becomes "beatles".
    const std::size_t first = words.size() > 1 && words.front() == u"the"_s ? 1 : 0;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (!key.isEmpty())
            key += u' ';
        key += words[i];
    }
    return key;
}

} // namespace velloran::find
