#include "model/FindText.h"

#include <QChar>
#include <QList>

using namespace Qt::StringLiterals;

namespace velloran::find {

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019';
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

// Most titles are plain ASCII; they are split and lower-cased without decomposing them.
void appendAsciiWords(QStringView text, std::vector<QString> &words)
{
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty()) {
            words.push_back(word);
            word.clear();
        }
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            word.append(qc);
        else if (c >= u'A' && c <= u'Z')
            word.append(QChar(char16_t(c - u'A' + u'a')));
        else if (c == u'\'' && !word.isEmpty())
            continue;
        else
            flush();
    }
    flush();
}

// Letters that decomposing leaves whole but that people type as plain Latin ones.
const char16_t *plainLatin(char32_t c)
{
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

void appendUnicodeWords(QStringView text, std::vector<QString> &words)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty()) {
            words.push_back(word);
            word.clear();
        }
    };
    for (const char32_t c : decomposed.toUcs4()) {
        if (isMark(c))
            continue;
        if (QChar::isLetterOrNumber(c)) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (const char16_t *plain = plainLatin(folded)) {
                word.append(QStringView(plain));
            } else if (QChar::requiresSurrogates(folded)) {
                word.append(QChar(QChar::highSurrogate(folded)));
                word.append(QChar(QChar::lowSurrogate(folded)));
            } else {
                word.append(QChar(char16_t(folded)));
            }
        } else if (isApostrophe(c) && !word.isEmpty()) {
            continue;
        } else {
            flush();
        }
    }
    flush();
}

} // namespace

std::vector<QString> foldedWords(QStringView text)
{
    std::vector<QString> words;
    if (isAscii(text))
        appendAsciiWords(text, words);
    else
        appendUnicodeWords(text, words);
    return words;
}

QString foldedKey(const std::vector<QString> &words)
{
    QString key;
    const std::size_t first = words.size() > 1 && words.front() == u"the"_s ? 1 : 0;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (!key.isEmpty())
            key += u' ';
        key += words[i];
    }
    return key;
}

} // namespace velloran::find
