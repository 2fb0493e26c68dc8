#pragma once

namespace velloran {

// Qt's raster engine splits any fill taller than about a hundred rows among the threads of the
// application's global pool and blocks until they finish. A moving frame makes a dozen such
// fills, each of few pixels, so on a machine of a few cores the cost is waking the threads,
// not the pixels: with one helper thread the same frames take about a third less processor
// time. Call once, after the application object exists and before anything is drawn.
void limitPaintingThreads();

} // namespace velloran
