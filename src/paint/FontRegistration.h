// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velloran::fonts {

// Registers the font files bundled with the program for this process, so drawing never
// depends on what the system has installed (a distribution's build may leave JetBrains
// Mono to the system's copy). Files that fail to load are skipped.
// Returns the number of files registered.
int registerBundledFonts();

} // namespace velloran::fonts
