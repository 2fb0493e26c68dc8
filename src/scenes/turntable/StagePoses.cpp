// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/StagePoses.h"

#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velloran {

// A disc move in progress sets the pose, its over-platter flag picking layer 1; with no move, a
// disc on the platter takes the default pose, which counts as seated.
std::optional<StageDiscPose> stageDiscPose(const std::optional<DiscMove> &move, Turntable::Place place, Instant at)
{
    if (move) {
        const DiscPose pose = move->pose(at);
        return StageDiscPose{pose.x, pose.y, pose.scale, pose.overPlatter ? 1 : 0, pose.lift};
    }
    if (place == Turntable::Place::platter)
        return StageDiscPose{};
    return std::nullopt;
}

FlipPose FlipPose::at(std::optional<double> elapsed)
{
    if (!elapsed)
        return {};
    const double f = std::clamp(*elapsed / duration, 0.0, 1.0);
    // The first half turns 0 to 90 degrees and the second half runs -90 back to 0, so the disc is
    // edge-on halfway and comes back showing its other side: f = 0.75 gives -45.
    const double angle = f < 0.5 ? 180 * f : 180 * (f - 0.5) - 90;
    // The swell peaks at 1.07 when f = 0.5.
    return {angle, 1 + 0.07 * std::sin(std::numbers::pi * f)};
}

DiscShadow DiscShadow::of(double lift, double flipScale)
{
    // Full lift gives opacity 0.35, radius 14 and offset (26, 42); the flip's peak swell of 1.07
    // adds 9.8 to the radius.
    return {0.45 - 0.1 * lift, 4 + 10 * lift + 140 * (flipScale - 1), {2 + 24 * lift, 4 + 38 * lift}};
}

SleeveLook SleeveLook::of(bool away, bool arriving, bool empty)
{
    if (away)
        return {0, 10, {-160, 380}};
    const SleeveLook resting = empty ? SleeveLook{1, -9, {-12, 6}} : SleeveLook{};
    // An arriving sleeve starts invisible at its resting angle and offset, so the tween only fades
    // it in.
    if (arriving)
        return {0, resting.rotation, resting.offset};
    return resting;
}

SleeveLook SleeveLook::mix(const SleeveLook &from, const SleeveLook &to, double t)
{
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {lerp(from.opacity, to.opacity), lerp(from.rotation, to.rotation),
            {lerp(from.offset.x(), to.offset.x()), lerp(from.offset.y(), to.offset.y())}};
}

namespace armdrag {

double angle(QPointF p)
{
    const QPointF pivot = deck::tonearmPivot;
    // A point straight below the pivot gives 0 degrees; one to its left gives a positive angle.
    const double degrees = std::atan2(-(p.x() - pivot.x()), p.y() - pivot.y()) * 180 / std::numbers::pi;
    return std::clamp(degrees, minAngle, maxAngle);
}

QPolygonF area(double arm)
{
    QTransform turn;
    turn.translate(deck::tonearmPivot.x(), deck::tonearmPivot.y());
    turn.rotate(arm);
    return turn.map(QPolygonF(QRectF(-width / 2, 0, width, length)));
}

bool contains(QPointF p, double arm)
{
    return area(arm).containsPoint(p, Qt::OddEvenFill);
}

} // namespace armdrag

namespace armkeys {

double angleAt(double fraction)
{
    return armAngle(stage::grooveRadius(fraction));
}

std::optional<double> fractionAt(double arm)
{
    // The small tolerance lets an arm exactly at the lead-in count as over the record.
    if (arm < angleAt(0) - 1e-6)
        return std::nullopt;
    const auto [x, y] = Turntable::stylusPosition(arm);
    return stage::sideFraction(std::hypot(x - stage::platterCentre.x(), y - stage::platterCentre.y()));
}

double step(double arm, int by)
{
    const std::optional<double> fraction = fractionAt(arm);
    // From outside the record, a step in starts at -1 so it lands on the lead-in, and a step out
    // starts at 0 so it goes to rest.
    const int from = fraction ? int(std::lround(*fraction * steps)) : (by > 0 ? -1 : 0);
    const int to = from + by;
    if (to < 0)
        return DeckMotion::restAngle;
    // Capping at `steps` holds the arm at the end; at fraction 0.5, three steps in give
    // angleAt(0.55).
    return angleAt(double(std::min(to, steps)) / steps);
}

} // namespace armkeys

} // namespace velloran
