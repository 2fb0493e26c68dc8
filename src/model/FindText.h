#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace velloran::find {

// The words of a text as finding compares them: decomposed (NFKD) with the combining marks
// dropped, case-folded, split at anything that is not a letter or a digit. An apostrophe
// inside a word joins it ("Don't" is "dont"), so the word reads the same typed either way.
// "Beyoncé – Lemonade" gives "beyonce", "lemonade".
std::vector<QString> foldedWords(QStringView text);

// The words joined by single spaces, without a leading "the" when more words follow: the form
// in which a title or a query is compared whole ("The Beatles!" is "beatles").
QString foldedKey(const std::vector<QString> &words);

} // namespace velloran::find
