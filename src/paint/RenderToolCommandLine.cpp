// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/RenderToolCommandLine.h"

#include "paint/FontRegistration.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace velloran {

RenderToolCommandLine RenderToolCommandLine::parse(const QStringList &arguments, const QString &description)
{
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addPositionalArgument(u"folder"_s, u"Where the PNG files go; \"renders\" beside the bin folder when left out."_s,
                                 u"[folder]"_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Shows this help and exits."_s);
    parser.addOption(help);
    const QCommandLineOption fontSize(u"font-size"_s, u"Draws as on a desktop whose font is this many points (6 to 36)."_s,
                                      u"points"_s);
    parser.addOption(fontSize);

    RenderToolCommandLine line;
    std::optional<QString> error;
    // Checks run in order: a parse error comes first, then `--help` wins over any folder
    // arguments, and more than one folder is an error.
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.isSet(help))
        line.exitCode = 0;
    else if (parser.positionalArguments().size() > 1)
        error = u"Name one output folder, not %1."_s.arg(parser.positionalArguments().size());
    else if (!parser.positionalArguments().isEmpty())
        line.folder = parser.positionalArguments().first();
    // The font size is checked only when nothing has failed and no help was asked; "12" is taken,
    // while "40" or "big" becomes a usage error with exit code 2.
    if (!error && !line.exitCode && parser.isSet(fontSize)) {
        bool number = false;
        const double points = parser.value(fontSize).toDouble(&number);
        if (number && points >= 6 && points <= 36)
            line.fontPoints = points;
        else
            error = u"The font size is a number of points from 6 to 36, not \"%1\"."_s.arg(parser.value(fontSize));
    }

    // Errors go to stderr with the usage hint; help goes to stdout, its full program path replaced
    // by the bare file name taken above.
    if (error) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(program), qPrintable(*error), qPrintable(program));
        line.exitCode = 2;
    } else if (line.exitCode) {
        std::fputs(qPrintable(parser.helpText().replace(arguments.value(0), program)), stdout);
    }
    return line;
}

std::optional<QString> RenderToolCommandLine::outputFolder() const
{
    // With no folder named, the path is relative to the executable's own directory, so the working
    // directory doesn't matter.
    const QString path = folder.value_or(QCoreApplication::applicationDirPath() + u"/../renders"_s);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path)) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(path));
        return std::nullopt;
    }
    return path;
}

int runRenderTool(int argc, char **argv, const QString &description,
                  const std::function<int(const QString &folder)> &render)
{
    // Set before the application object is built, as that is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const RenderToolCommandLine line = RenderToolCommandLine::parse(QCoreApplication::arguments(), description);
    // `exitCode` is an optional, so the help's 0 also stops here and is returned, not only the
    // usage error's 2.
    if (line.exitCode)
        return *line.exitCode;
    // Fonts are registered only after the command line is accepted, and before the size is applied
    // to the application font.
    fonts::registerBundledFonts();
    if (line.fontPoints) {
        QFont font = QApplication::font();
        font.setPointSizeF(*line.fontPoints);
        QApplication::setFont(font);
    }
    const std::optional<QString> folder = line.outputFolder();
    // A folder that cannot be made exits with 1, apart from the usage error's 2.
    if (!folder)
        return 1;
    return render(*folder);
}

} // namespace velloran
