// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace velloran {

// The command line of the tools that render scenes into PNG files:
//   TOOL [--help] [--font-size POINTS] [OUTPUT-FOLDER]
struct RenderToolCommandLine {
    // The folder named, if one was.
    std::optional<QString> folder;
    // The application font's size in points, as a desktop with a larger font sets it.
    std::optional<double> fontPoints;
    // Set when the tool should stop at once: 0 after printing its help, 2 after a usage
    // error (both already printed).
    std::optional<int> exitCode;

    // `arguments` as the application object holds them, the program first.
    static RenderToolCommandLine parse(const QStringList &arguments, const QString &description);

    // The folder named, or "renders" beside the bin folder, made if it is not there yet;
    // nothing (and why, printed) when it cannot be made.
    std::optional<QString> outputFolder() const;
};

// The whole start of a render tool: the offscreen platform, test-mode standard paths, the
// application, the command line, the bundled fonts and the output folder; then `render`
// draws into that folder and gives the exit code.
int runRenderTool(int argc, char **argv, const QString &description,
                  const std::function<int(const QString &folder)> &render);

} // namespace velloran
