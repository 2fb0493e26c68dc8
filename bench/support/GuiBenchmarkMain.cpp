// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FontRegistration.h"
#include "paint/PaintingThreads.h"

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

// The entry of the benchmarks that draw widgets: offscreen, test-mode paths, the bundled
// fonts, Qt's painting threads as the program sets them.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    velloran::fonts::registerBundledFonts();
    // Drawn as the program draws.
    velloran::limitPaintingThreads();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
