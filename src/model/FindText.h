// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

namespace velloran::find {

// Where one word lies in a buffer of folded text.
struct WordSpan {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// Appends the words of a text as finding compares them to `chars`, and where each lies to
// `words`: decomposed (NFKD) with the combining marks dropped, case-folded, split at anything
// that is not a letter or a digit; a few letters that do not decompose become the plain Latin
// ones people type ("ø" is "o", "æ" is "ae"). An apostrophe inside a word joins it ("Don't" is
// "dont"), so the word reads the same typed either way.
void appendFoldedWords(QStringView text, std::u16string &chars, std::vector<WordSpan> &words);

// The folded words of a text: "Beyoncé – Lemonade" gives "beyonce", "lemonade".
std::vector<QString> foldedWords(QStringView text);

// The words joined by single spaces, without a leading "the" when more words follow: the form
// in which a title or a query is compared whole ("The Beatles!" is "beatles").
QString foldedKey(const std::vector<QString> &words);

} // namespace velloran::find
