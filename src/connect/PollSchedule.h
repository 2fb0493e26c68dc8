// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace velloran {

// How often a Connect device's state is asked for, in seconds: about once a second while
// a record plays and the turntable is shown (the platter and the readout follow it), every
// ten seconds otherwise, and never while nothing plays and the window is hidden.
std::optional<double> pollSeconds(bool playing, bool turntableShown, bool windowShown);

} // namespace velloran
