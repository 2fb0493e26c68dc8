// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FontRegistration.h"

#include "paint/Fonts.h"
#include "paint/PaintLog.h"

#include <QDir>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace velloran::fonts {

int registerBundledFonts()
{
    // Top-level fonts first, then those of the fonts folder.
    int registered = 0;
    for (const QString &folder : {u":/"_s, u":/fonts"_s}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({u"*.ttf"_s}, QDir::Files, QDir::Name)) {
            if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0)
                ++registered;
        }
    }
    // Drawings may name the serif by its PostScript name.
    QFont::insertSubstitution(u"InstrumentSerif-Regular"_s, serif());
#ifdef VELLORAN_SYSTEM_MONO_FONT
    // This build leaves the monospace family to the system's fonts.
    if (!QFontDatabase::families().contains(mono()))
        qCWarning(paintLog, "The JetBrains Mono font is not installed; readouts use another monospace "
                 "font. Install the fonts-jetbrains-mono package.");
#endif
    return registered;
}

} // namespace velloran::fonts
