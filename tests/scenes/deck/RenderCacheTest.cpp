// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/Cables.h"
#include "scenes/deck/DeckBody.h"
#include "scenes/deck/DeckFrame.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/Mug.h"
#include "scenes/vinyl/Sleeve.h"

#include <gtest/gtest.h>

using namespace velloran;

namespace {

QImage stageCanvas(qreal dpr)
{
    // Black under the sprites; these tests read render counts, not pixels.
    QImage image = makeCanvas(deck::stageSize, dpr);
    image.fill(Qt::black);
    return image;
}

} // namespace

TEST(RenderCache, StaticPartsAreDrawnOnceWhileTheirInputsStayTheSame)
{
    DeckBodyRenderer body;
    MugRenderer mug;
    CablesRenderer cables;
    DeckFramePainter live;
    QImage label(32, 32, QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::darkCyan);
    DeckFrameState state;
    state.face = DiscFace{QUrl(QStringLiteral("https://covers.invalid/x.jpg")), {0.2, 0.6}, QStringLiteral("A")};
    state.labelArtwork = label;

    QImage frame = stageCanvas(1.0);
    // Five frames of a playing deck, each asking every cache for its sprite again at the same
    // pixel ratio, with the same face and artwork.
    for (int i = 0; i < 5; ++i) {
        QPainter p(&frame);
        mug.sprite(1.0).draw(p, {330, 190});
        cables.sprite(deckCables(), 1.0).draw(p);
        body.sprite(1.0).draw(p);
        // The deck plays on: the disc turns, the arm tracks, the lamp fades in.
        state.rotation = 33.0 * i;
        state.arm = 28.0 + 0.1 * i;
        state.targetLight = 0.25 * i;
        live.paint(p, state, 1.0);
    }
    // Each count is one: body, plinth, mat, mug, cables and disc face were drawn in the first
    // frame and reused for the other four.
    EXPECT_EQ(body.renderCount(), 1);
    EXPECT_EQ(body.plinth().renderCount(), 1);
    EXPECT_EQ(body.mat().renderCount(), 1);
    EXPECT_EQ(mug.renderCount(), 1);
    EXPECT_EQ(cables.renderCount(), 1);
    EXPECT_EQ(live.discFace().renderCount(), 1);

    // A copy of the same artwork is the same input; another record's face is not.
    state.labelArtwork = QImage(label);
    {
        QPainter p(&frame);
        live.paint(p, state, 1.0);
    }
    EXPECT_EQ(live.discFace().renderCount(), 1);
    // New breaks make a new face, so the next paint draws it again.
    state.face->trackBreaks = {0.5};
    {
        QPainter p(&frame);
        live.paint(p, state, 1.0);
    }
    EXPECT_EQ(live.discFace().renderCount(), 2);

    // Moving the window to a screen of another pixel ratio redraws everything once.
    QImage sharp = stageCanvas(2.0);
    // At pixel ratio 2 each cache draws once more and reuses that drawing for the other two
    // frames.
    for (int i = 0; i < 3; ++i) {
        QPainter p(&sharp);
        mug.sprite(2.0).draw(p, {330, 190});
        cables.sprite(deckCables(), 2.0).draw(p);
        body.sprite(2.0).draw(p);
        live.paint(p, state, 2.0);
    }
    EXPECT_EQ(body.renderCount(), 2);
    EXPECT_EQ(body.plinth().renderCount(), 2);
    EXPECT_EQ(mug.renderCount(), 2);
    EXPECT_EQ(cables.renderCount(), 2);
    EXPECT_EQ(live.discFace().renderCount(), 3);
}

TEST(RenderCache, SleeveIsRedrawnOnlyForAnotherCover)
{
    SleeveRenderer sleeve;
    QImage cover(64, 64, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::darkRed);
    const Sprite &first = sleeve.sprite(cover, 1.0);
    // A negative origin puts the sprite's left edge left of the sleeve's own origin.
    EXPECT_LT(first.origin.x(), 0.0) << "the shadows reach past the sleeve";
    sleeve.sprite(cover, 1.0);
    EXPECT_EQ(sleeve.renderCount(), 1);
    // A copy filled with another colour is a different cover and forces a second drawing.
    QImage other = cover.copy();
    other.fill(Qt::darkBlue);
    sleeve.sprite(other, 1.0);
    EXPECT_EQ(sleeve.renderCount(), 2);
}

TEST(RenderCache, ADeckButtonKeepsItsUpAndDownDrawingsAsItLatchesAndReleases)
{
    DeckButtonRenderer button;
    const DeckButtonStyle off = DeckFramePainter::startStopStyle(false);
    const DeckButtonStyle on = DeckFramePainter::startStopStyle(true);
    // The image's cache key names the drawing: equal keys mean the same stored image was handed
    // out.
    const qint64 up = button.sprite(off, off.isDown(false), 1.0).image.cacheKey();
    const qint64 held = button.sprite(off, off.isDown(true), 1.0).image.cacheKey();
    // Pressed, then latched by the motor, then released and pressed again: no new drawing.
    for (int i = 0; i < 3; ++i) {
        // The engaged start/stop button, not held, looks like the loose one held down and gets
        // that same drawing.
        EXPECT_EQ(button.sprite(on, on.isDown(false), 1.0).image.cacheKey(), held);
        EXPECT_EQ(button.sprite(off, off.isDown(false), 1.0).image.cacheKey(), up);
        EXPECT_EQ(button.sprite(off, off.isDown(true), 1.0).image.cacheKey(), held);
    }
    // All these requests needed two drawings: one up, one down.
    EXPECT_EQ(button.renderCount(), 2);
}
