// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/deck/PitchFader.h"

#include "paint/SoftShadow.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velloran {

double PitchFaderDrag::stepped(double pitch, int tenths)
{
    // Works in whole tenths: 2.46 stepped by 1 gives lround(24.6) = 25, then 26, so 2.6. The sum
    // is then clamped to ±8.
    const double moved = double(std::lround(pitch * 10) + tenths) / 10;
    return std::clamp(moved, -range, range);
}

double PitchFaderDrag::pitchFor(double start, double translationY)
{
    // Down is positive: 17 points from a start of 0 gives a raw pitch of +2.0.
    const double raw = start + translationY / pointsPerPercent;
    // The detent catches the knob before rounding, so a small nudge off the centre (3 points
    // is 0.35 %) stays at 0 instead of rounding up to 0.4.
    if (std::abs(raw) < detent)
        return 0.0;
    // Rounded to tenths, then clamped: a start of 7.9 with a drag of 34 points gives 11.9, which
    // is held at 8.
    const double tenths = std::round(raw * 10.0) / 10.0;
    return std::clamp(tenths, -range, range);
}

double PitchFaderDrag::change(double currentPitch, double translationY)
{
    // Only the first change of a drag records the start. Later calls ignore currentPitch, so every
    // result is measured from where the drag began until end() clears it.
    if (!m_dragStart)
        m_dragStart = currentPitch;
    return pitchFor(*m_dragStart, translationY);
}

double PitchFaderRenderer::knobTop(double pitch)
{
    // The knob's top is at 68 at pitch 0 and moves 8.5 points per percent, so ±8 takes it from 0
    // to 136. Its 22-point height then ends at most at 158, within the 160-point frame.
    return 68.0 + PitchFaderDrag::pointsPerPercent * std::clamp(pitch, -PitchFaderDrag::range, PitchFaderDrag::range);
}

PitchFaderRenderer::Parts PitchFaderRenderer::render(const Palette &palette, qreal devicePixelRatio)
{
    Parts parts;
    // The slot sprite covers the whole 40 x 160 frame, with its origin at the frame's top-left.
    parts.slot = {makeCanvas(size, devicePixelRatio), {}};
    {
        QPainter p(&parts.slot.image);
        prepare(p);
        QPainterPath slot;
        // The slot is 8 wide and centred at x 20, running from y 6 to 154.
        slot.addRoundedRect(QRectF(16, 6, 8, 148), 3, 3);
        p.fillPath(slot, QColor(30, 31, 34));
        p.strokePath(slot.translated(0, 0.7), QPen(QColor(255, 255, 255, 40), 0.6));
        // A tick per percent beside the slot, longer every four.
        const double centre = 68.0 + knobSize.height() / 2;
        for (int percent = -8; percent <= 8; ++percent) {
            const double y = centre + PitchFaderDrag::pointsPerPercent * percent;
            // percent % 4 is 0 for -8, -4, 0, 4 and 8, so those five ticks are 7 long and
            // brighter. Left ticks end at x 13 and right ticks start at x 27, 3 points clear of
            // the slot.
            const double length = percent % 4 == 0 ? 7.0 : 4.0;
            const QColor tick = withAlpha(palette.engraving, percent % 4 == 0 ? 0.85 : 0.55);
            p.fillRect(QRectF(13 - length, y - 0.5, length, 1), tick);
            p.fillRect(QRectF(27, y - 0.5, length, 1), tick);
        }
    }

    QPainterPath knobShape;
    knobShape.addRoundedRect(QRectF(QPointF(0, 0), knobSize), 5, 5);
    const Sprite shadow = softShadow(knobShape, 2.5, QColor(0, 0, 0, qRound(255 * 0.4)), {0, 2}, devicePixelRatio);
    // The knob's canvas holds the knob and its shadow, with its origin relative to the knob's
    // top-left corner.
    const QRectF bounds = QRectF(shadow.origin, shadow.logicalSize()).united(QRectF(QPointF(0, 0), knobSize));
    parts.knob = {makeCanvas(bounds.size(), devicePixelRatio), bounds.topLeft()};
    QPainter p(&parts.knob.image);
    prepare(p);
    p.translate(-bounds.topLeft());
    shadow.draw(p);
    QLinearGradient fill(0, 0, 0, knobSize.height());
    fill.setColorAt(0.0, QColor(251, 250, 247));
    fill.setColorAt(1.0, QColor(207, 205, 198));
    p.fillPath(knobShape, fill);
    p.strokePath(knobShape, QPen(QColor(0, 0, 0, 50), 0.6));
    p.fillRect(QRectF(5, knobSize.height() / 2 - 1, knobSize.width() - 10, 2), palette.buttonInk);
    return parts;
}

void PitchFaderRenderer::paint(QPainter &painter, double pitch, qreal devicePixelRatio, const Palette &palette)
{
    // The slot and knob are rendered once per palette; each frame only places them.
    const Parts &parts = m_cache.get(palette, devicePixelRatio, [&] { return render(palette, devicePixelRatio); });
    parts.slot.draw(painter);

    // The knob is centred across the frame at x (40 - 33) / 2 = 3.5.
    parts.knob.draw(painter, QPointF((size.width() - knobSize.width()) / 2, knobTop(pitch)));

    // Left of the knob's travel, and over its shadow, so it is never covered.
    const double centre = 68.0 + knobSize.height() / 2;
    const QRectF marker(0.5, centre - 3, 2.5, 6);
    // The marker is fully lit only when the pitch is exactly 0.0, which both the detent and
    // reset() return.
    painter.fillRect(marker, withAlpha(palette.detentGreen, pitch == 0.0 ? 1.0 : 0.15));
}

} // namespace velloran
