// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "paint/Palette.h"
#include "paint/RenderCache.h"
#include "paint/Sprite.h"

#include <QFont>
#include <QString>

namespace velloran {

// Engraved lettering on the deck: small monospaced capitals in the engraving colour.
class HardwareLabelRenderer {
public:
    // In stage points: 8 points of type on a window of the default size (the stage a little
    // larger than its 1600 points), the smallest words on the deck.
    static constexpr int pixelSize = 11;

    static QFont font();

    // The text centred on the sprite's origin.
    const Sprite &sprite(const QString &text, qreal devicePixelRatio, const Palette &palette = Palette::deck());

    static Sprite render(const QString &text, const Palette &palette, qreal devicePixelRatio);

private:
    struct Key {
        QString text;
        Palette palette;
        bool operator==(const Key &) const = default;
    };
    RenderCache<Key, Sprite> m_cache;
};

// The pitch readout engraved under the fader: "PITCH +2.5", "PITCH 0.0", "PITCH -3.0".
QString pitchLabelText(double pitch);

} // namespace velloran
