// SPDX-License-Identifier: GPL-3.0-or-later
#include "Probes.h"

#include "paint/Palette.h"
#include "scenes/deck/DeckButton.h"
#include "scenes/deck/DeckFrame.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"
#include "scenes/deck/HardwareLabel.h"
#include "scenes/deck/Led.h"
#include "scenes/deck/PitchFader.h"
#include "scenes/deck/TargetLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velloran;
using velloran::testing::near;
using velloran::testing::pixelAt;

namespace {

// The colour of a sprite at a point of the thing it shows.
QColor spriteAt(const Sprite &sprite, QPointF point)
{
    // The sprite's image starts at origin in the drawn thing's own points, so subtracting origin
    // turns a point of the thing into a point of the image; with origin (-10, -10), the thing's
    // (0, 0) is read at (10, 10) of the image.
    return pixelAt(sprite.image, point - sprite.origin);
}

// Runs one paint call on a new canvas at the given pixel ratio, sized to the stage unless another
// size is given, after the same prepare step the other tests use, and returns what was drawn.
QImage paintedWith(qreal dpr, const std::function<void(QPainter &)> &paint, QSizeF size = deck::stageSize)
{
    QImage image = makeCanvas(size, dpr);
    QPainter p(&image);
    prepare(p);
    paint(p);
    return image;
}

} // namespace

TEST(DeckLamps, LitLampIsLampOrangeAndDarkLampAnEmber)
{
    const Palette &palette = Palette::deck();
    for (const qreal dpr : {1.0, 2.0}) {
        // (0, 0) is the lamp's centre in its own points, so these two lines read the lamp's face
        // lit and dark; both pixel ratios must give the same colours.
        EXPECT_TRUE(near(spriteAt(LedRenderer::render(8, true, palette, dpr), {0, 0}), palette.lampOrange, 2));
        EXPECT_TRUE(near(spriteAt(LedRenderer::render(8, false, palette, dpr), {0, 0}), palette.lampOff, 2));
        // A lit lamp glows beyond its edge; a dark one does not.
        EXPECT_GT(spriteAt(LedRenderer::render(8, true, palette, dpr), {6, 0}).alpha(), 40);
        // A dark lamp leaves the point 6 points right of its centre fully transparent, not just
        // faint.
        EXPECT_EQ(spriteAt(LedRenderer::render(8, false, palette, dpr), {6, 0}).alpha(), 0);
    }

    // On the deck, the power lamp follows the power, and one speed lamp is lit.
    DeckFramePainter deckPainter;
    DeckFrameState state;
    // powerLamp is set as a level, 1.0 being full, so the power lamp is expected in its plain lit
    // colour.
    state.powerLamp = 1.0;
    state.at45 = true;
    const QImage on = paintedWith(2.0, [&](QPainter &p) { deckPainter.paintControls(p, state, 2.0); });
    EXPECT_TRUE(near(pixelAt(on, deck::powerLampFrame.center()), palette.lampOrange, 3));
    EXPECT_TRUE(near(pixelAt(on, deck::lamp45Frame.center()), palette.lampOrange, 3));
    EXPECT_TRUE(near(pixelAt(on, deck::lamp33Frame.center()), palette.lampOff, 3));
}

TEST(DeckButtons, EngagedOrHeldButtonsSitThreePointsDown)
{
    // Only the second argument differs between these two styles, and it turns engaged on or off;
    // isDown then reports down for an engaged button whether held or not, and for a loose one only
    // while held.
    const DeckButtonStyle engaged = DeckFramePainter::speedStyle(true, true);
    const DeckButtonStyle loose = DeckFramePainter::speedStyle(true, false);
    ASSERT_TRUE(engaged.engaged);
    ASSERT_FALSE(loose.engaged);
    EXPECT_TRUE(engaged.isDown(false));
    EXPECT_FALSE(loose.isDown(false));
    EXPECT_TRUE(loose.isDown(true));

    const Palette &palette = Palette::deck();
    const Sprite up = DeckButtonRenderer::render(loose, false, palette, 2.0);
    const Sprite down = DeckButtonRenderer::render(engaged, true, palette, 2.0);
    // Every probe runs down the button's middle column, at half its width.
    const double x = engaged.size.width() / 2;
    // Up: the face fills the top of the frame and the slab shows below it.
    EXPECT_GT(spriteAt(up, {x, 1.0}).lightness(), 230);
    // 1.5 points above the bottom of an up button is the slab, grey (159, 157, 151).
    EXPECT_TRUE(near(spriteAt(up, {x, engaged.size.height() - 1.5}), QColor(159, 157, 151), 4));
    // Down: the top 3 points are empty and the face reaches the bottom of the frame.
    EXPECT_LT(spriteAt(down, {x, 1.0}).alpha(), 40);
    EXPECT_GT(spriteAt(down, {x, 4.0}).lightness(), 230);
    EXPECT_GT(spriteAt(down, {x, engaged.size.height() - 1.5}).lightness(), 190);
    EXPECT_FALSE(near(spriteAt(down, {x, engaged.size.height() - 1.5}), QColor(159, 157, 151), 4));
}

TEST(DeckButtons, OnTheDeckTheEngagedSpeedIsPressedAndHoldingMovesOnlyTheHeldFace)
{
    DeckFramePainter deckPainter;
    DeckFrameState state;
    state.at45 = true;
    // A face whose top row is lit is up; a pressed face has moved 3 points down, so 1 point below
    // its frame's top is not lit.
    const auto faceTopIsLit = [&](const QImage &image, const QRectF &frame) {
        return pixelAt(image, {frame.center().x(), frame.top() + 1.0}).lightness() > 220;
    };
    const QImage resting = paintedWith(1.0, [&](QPainter &p) { deckPainter.paintControls(p, state, 1.0); });
    // With at45 the 45 button is latched down, while 33 and start/stop stay up.
    EXPECT_FALSE(faceTopIsLit(resting, deck::button45Frame));
    EXPECT_TRUE(faceTopIsLit(resting, deck::button33Frame));
    EXPECT_TRUE(faceTopIsLit(resting, deck::startStopFrame));

    // Holding 33 pushes it down as well; 45 stays down because it is still engaged, and start/stop
    // is untouched.
    state.pressed = DeckButton::speed33;
    const QImage held = paintedWith(1.0, [&](QPainter &p) { deckPainter.paintControls(p, state, 1.0); });
    EXPECT_FALSE(faceTopIsLit(held, deck::button33Frame));
    EXPECT_FALSE(faceTopIsLit(held, deck::button45Frame));
    EXPECT_TRUE(faceTopIsLit(held, deck::startStopFrame));
}

TEST(TargetLight, LensIsWarmWhenOnAndDarkWhenOff)
{
    // (13, 13) is the lens in the light's own points.
    const QPointF lens(13, 13);
    const QColor lit = spriteAt(TargetLightRenderer::render(true, 2.0), lens);
    const QColor dark = spriteAt(TargetLightRenderer::render(false, 2.0), lens);
    EXPECT_TRUE(near(lit, TargetLightRenderer::lensOn, 4)) << lit.name().toStdString();
    EXPECT_TRUE(near(dark, TargetLightRenderer::lensOff, 4)) << dark.name().toStdString();
}

TEST(PitchFader, CentreMarkerLightsOnlyAtZeroAndTheKnobFollowsThePitch)
{
    PitchFaderRenderer fader;
    const auto draw = [&](double pitch) {
        return paintedWith(2.0, [&](QPainter &p) { fader.paint(p, pitch, 2.0); }, PitchFaderRenderer::size);
    };
    const QImage centre = draw(0.0);
    const QImage off = draw(0.5);
    // The centre marker is read at x 1.75, y 79 of the fader; at pitch 0.5 it is almost
    // transparent there.
    const QPointF marker(1.75, 79);
    EXPECT_TRUE(near(pixelAt(centre, marker), Palette::deck().detentGreen, 3));
    EXPECT_LT(pixelAt(off, marker).alpha(), 60);

    // The knob's centre line moves 8.5 points per percent, downwards for positive pitch.
    const QImage plus = draw(3.5);
    // knobTop(0) is 68 and the centre line lies 11 below the knob's top, so at 3.5 percent it is
    // at 68 + 11 + 29.75 = 108.75.
    const double lineY = 68 + 11 + 8.5 * 3.5;
    EXPECT_TRUE(near(pixelAt(plus, {10, lineY}), Palette::deck().buttonInk, 12));
    EXPECT_FALSE(near(pixelAt(centre, {10, lineY}), Palette::deck().buttonInk, 12));
}

TEST(Tonearm, StylusLandsOnTheGrooveTheArmAngleIsFor)
{
    DeckFramePainter deckPainter;
    for (const double radius : {200.0, 143.0, 86.0}) {
        DeckFrameState state;
        // These three radii are trackGapRadius at 0, 0.5 and 1: the outer edge, the middle and the
        // run-out of a side.
        state.arm = armAngle(radius);
        const QImage image = paintedWith(2.0, [&](QPainter &p) { deckPainter.paint(p, state, 2.0); });
        const double a = state.arm * std::numbers::pi / 180.0;
        // The stylus tip: 1.5 points above the headshell's origin, turned with the headshell.
        const double h = 22.0 * std::numbers::pi / 180.0;
        // The tip in the arm's own frame: the headshell is turned 22 degrees and its origin lies
        // 320 points from the pivot along the arm.
        const QPointF tip(1.5 * std::sin(h), 320 - 1.5 * std::cos(h));
        // Rotating the tip by the arm angle about the pivot gives its stage position, which must
        // lie within 1.6 points of the asked radius from the platter's centre, with the painted
        // pixel there near (233, 229, 220).
        const QPointF onStage(deck::tonearmPivot.x() + tip.x() * std::cos(a) - tip.y() * std::sin(a),
                              deck::tonearmPivot.y() + tip.x() * std::sin(a) + tip.y() * std::cos(a));
        EXPECT_NEAR(std::hypot(onStage.x() - deck::platterCentre.x(), onStage.y() - deck::platterCentre.y()), radius, 1.6);
        EXPECT_TRUE(near(pixelAt(image, onStage), QColor(233, 229, 220), 14))
            << "radius " << radius << ": " << pixelAt(image, onStage).name().toStdString();
    }
}

TEST(DeckBody, AntiSkateKnobAndLabelStayClearOfTheArmAndItsBase)
{
    const Sprite label = HardwareLabelRenderer::render(QStringLiteral("ANTI-SKATE"), Palette::deck(), 1.0);
    // The label's box is its centre plus the sprite's origin, sized by the sprite's logical size,
    // so it is in points at any pixel ratio.
    const QRectF labelBox(deck::antiSkateLabelCentre + label.origin, label.logicalSize());
    const QRectF knob = deck::antiSkateKnobFrame;
    // Both lie on the plinth, apart from each other and from the arm's base plate.
    for (const QRectF &part : {labelBox, knob}) {
        // Shrinking the plinth and growing the base plate by 6 points keeps a 6-point margin on
        // both sides.
        EXPECT_TRUE(deck::plinthRect.adjusted(6, 6, -6, -6).contains(part));
        EXPECT_FALSE(deck::tonearmBasePlateFrame.adjusted(-6, -6, 6, 6).intersects(part));
    }
    EXPECT_FALSE(knob.intersects(labelBox));

    // Over the arm's whole travel, raised or lowered, the arm's drawing (its soft shadow
    // aside) never reaches them.
    DeckFramePainter deckPainter;
    // -6 to 58 in steps of 4 is 17 arm angles, each raised and lowered: 34 paintings.
    for (double arm = -6; arm <= 58; arm += 4) {
        for (const double lift : {0.0, 1.0}) {
            DeckFrameState state;
            state.arm = arm;
            state.lift = lift;
            const QImage image = paintedWith(1.0, [&](QPainter &p) { deckPainter.paint(p, state, 1.0); });
            int touching = 0;
            // The parts are widened by 2 and 3 points, and only pixels with alpha over 150 count,
            // so the faint shadow may cross them but no solid drawing may.
            for (const QRectF &part : {labelBox.adjusted(-2, -2, 2, 2), knob.adjusted(-3, -3, 3, 3)}) {
                const QRect pixels = part.toAlignedRect();
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    for (int x = pixels.left(); x <= pixels.right(); ++x)
                        touching += qAlpha(image.pixel(x, y)) > 150;
            }
            EXPECT_EQ(touching, 0) << "arm " << arm << ", lift " << lift;
        }
    }
}
