// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/StageFit.h"

#include <algorithm>

namespace velloran {

StageFit StageFit::fit(QSizeF window)
{
    const double w = window.width();
    const double h = window.height();
    // A window at most one point tall uses its width as the aspect, so a collapsed height never
    // divides the width.
    const double aspect = h > 1 ? w / h : w;
    StageFit fit;
    fit.focus = aspect < narrowAspect ? deckFocus : tableFocus;
    // For 800 x 600 (aspect 1.33, so tableFocus): scale = min(800/1520, 600/920) ≈ 0.526, dx ≈
    // -21.1, dy ≈ 26.3.
    fit.scale = std::min(w / fit.focus.width(), h / fit.focus.height());
    if (!(fit.scale > 0))
        fit.scale = 1e-3; // a collapsed window still maps points both ways
    fit.dx = (w - fit.focus.width() * fit.scale) / 2 - fit.focus.x() * fit.scale;
    fit.dy = (h - fit.focus.height() * fit.scale) / 2 - fit.focus.y() * fit.scale;
    return fit;
}

} // namespace velloran
