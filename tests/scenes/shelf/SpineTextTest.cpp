// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfRules.h"
#include "scenes/shelf/SpineText.h"

#include "paint/FontRegistration.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran;
using namespace velloran::shelf;

namespace {

// The letters of a text, without spaces, ellipses and punctuation.
QString lettersOf(const QString &text)
{
    QString letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            letters += c;
    return letters;
}

} // namespace

TEST(SpineText, TheArtistIsSetWholeOrCutAtAWordAfterFourteenLetters)
{
    // Fonts are registered before any case runs, so the metrics taken below use the bundled fonts.
    fonts::registerBundledFonts();
    const auto album = LibraryItem::Kind::album;
    const auto playlist = LibraryItem::Kind::playlist;
    const struct {
        LibraryItem::Kind kind;
        QString title;
        QString artist;
        double thickness;
        QStringList lines; // empty: only the rules below are checked
    } cases[] = {
        {album, u"Low Tide"_s, u"Nils Berg"_s, 26, {u"NILS BERG"_s}},
        {album, u"Salt Water Hymns"_s, u"The Salty Dogs"_s, 26, {u"SALTY DOGS"_s}},
        {album, u"Salt Water Hymns"_s, u"The Salty Dogs"_s, 37, {}},
        {album, u"A Long Title That Needs Its Whole Run"_s, u"Chidi Vanderbilt"_s, 26,
         {u"CHIDI"_s, u"VANDERBILT"_s}},
        {album, u"Blue"_s, u"Chidi Vanderbilt"_s, 31, {}},
        {album, u"Blue"_s, u"Chidi Vanderbilt-Okonkwo and the Lagos Strings"_s, 26,
         {u"CHIDI VANDERBILT-"_s, u"OKONKWO AND THE\u2026"_s}},
        {album, u"Blue"_s, u"Chidi Vanderbilt-Okonkwo and the Lagos Strings"_s, 37, {}},
        {album, u"Blue"_s, u"Supercalifragilisticexpialidocious"_s, 30, {}},
        {album, u"Requiem"_s, u"Orchestre Philharmonique de Radio France"_s, 34,
         {u"ORCHESTRE"_s, u"PHILHARMONIQUE\u2026"_s}},
        {album, u"Blue"_s, u"Åsa Lindqvist"_s, 26, {}},
        {playlist, u"Road trip"_s, u"Lisbeth Aurora-Kingsley"_s, 29, {}},
        {playlist, u"Songs for a very long and winding road home"_s, u"Lisbeth Aurora-Kingsley"_s, 26, {}},
        {playlist, u"Mix"_s, u"Al"_s, 26, {u"AL"_s}},
        {album, u"Untitled"_s, QString(), 30, {}},
    };
    for (const auto &c : cases) {
        // Each failure message names the artist and the thickness cut to a whole number, such as
        // "Al on 26", so a failing row can be found in the table.
        const SpineText text = spineText(c.kind, c.title, c.artist, c.thickness);
        const std::string name = c.artist.toStdString() + " on " + std::to_string(int(c.thickness));
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(text.artistLines, c.lines) << name;
        }
        // The runs share the spine's room for text; the type stays legible.
        const double total = c.kind == LibraryItem::Kind::album ? 0.9 * 262 : 0.78 * 262;
        // For an album the two runs must add up to 235.8 (0.9 × 262), and for a playlist to 204.36
        // (0.78 × 262). The tolerance only covers floating-point rounding.
        EXPECT_NEAR(text.titleRun + text.artistRun, total, 1e-9) << name;
        EXPECT_GE(text.artistPixels, artistFloor) << name;
        EXPECT_LE(text.artistPixels, artistLargest) << name;
        // An empty artist must give no lines, and the width and letter checks are skipped because
        // they have nothing to measure.
        if (c.artist.isEmpty()) {
            EXPECT_TRUE(text.artistLines.isEmpty());
            continue;
        }
        // Every line fits its run and the lines fit across the spine.
        const QFontMetricsF metrics(spineArtistFont(text.artistPixels));
        for (const QString &line : text.artistLines)
            EXPECT_LE(metrics.horizontalAdvance(line), text.artistRun - 6 + 1e-6) << name << ": " << line.toStdString();
        // An ASSERT returns from the whole test body, so a third line ends every remaining case,
        // not just this one.
        ASSERT_LE(text.artistLines.size(), 2) << name;
        // The lines, spaced at their pitch, must leave four pixels of the thickness. On a 26
        // spine, two lines allow a pitch of at most 11.
        EXPECT_LE(text.artistLines.size() * artistLinePitch(text.artistPixels), c.thickness - 4) << name;

        // Whole (perhaps without its "The"), or its first fourteen letters or more and an ellipsis.
        const QString upper = c.artist.toUpper();
        const QString shown = text.artistLines.join(u' ');
        // Dropping a leading "THE " lets "The Salty Dogs" pass as "SALTY DOGS".
        const QString withoutThe = upper.startsWith(u"THE "_s) ? upper.mid(4) : upper;
        if (!text.artistCut) {
            // Only letters and numbers are compared, so any line break or hyphenation the layout
            // picks is accepted.
            EXPECT_TRUE(lettersOf(shown) == lettersOf(upper) || lettersOf(shown) == lettersOf(withoutThe))
                << name << ": " << shown.toStdString();
            continue;
        }
        EXPECT_TRUE(shown.endsWith(u"\u2026"_s)) << name;
        // For example, "ORCHESTRE PHILHARMONIQUE…" keeps 23 letters, well past the fourteen
        // required.
        EXPECT_GE(lettersOf(shown).size(), 14) << name << ": " << shown.toStdString();
        // A cut text must begin the artist's letters, with any "THE" dropped. It may not skip or
        // reorder words.
        EXPECT_TRUE(lettersOf(withoutThe).startsWith(lettersOf(shown))) << name << ": " << shown.toStdString();
    }
}

TEST(SpineText, InkStandsOutFromEveryFill)
{
    // Every fill, the pale ones included, gets an ink of at least 3:1 against it.
    for (int r = 0; r <= 10; ++r) {
        // Each channel steps by 0.1 from 0 to 1, so 1331 fills are checked.
        for (int g = 0; g <= 10; ++g) {
            for (int b = 0; b <= 10; ++b) {
                const CodableColour fill{r / 10.0, g / 10.0, b / 10.0};
                const QColor ink = spineInk(fill);
                EXPECT_GE(contrastRatio(fill, {ink.redF(), ink.greenF(), ink.blueF()}), 3.0)
                    << r << "," << g << "," << b;
            }
        }
    }
    EXPECT_EQ(spineInk({0.6, 0.6, 0.6}), darkSpineInk); // pale grey: white on it read 2.5:1
    // Mid grey at 0.45 is pinned to the light ink, while 0.6 above is pinned to the dark one.
    EXPECT_EQ(spineInk({0.45, 0.45, 0.45}), lightSpineInk);
}
