// SPDX-License-Identifier: GPL-3.0-or-later
// Every render tool's command line: help, one optional output folder, and a usage error for
// anything else, without writing a file.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The defaults, exit code -1 and empty text, stand for a run that timed out or did not exit
// normally.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString &tool, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    // Runs in the temporary folder so the final check can see anything the tool wrote relative to
    // it.
    process.setWorkingDirectory(folder);
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

TEST(RenderTools, HelpAndUsageErrorsWriteNothing)
{
    // RENDER_TOOLS is a build-time list of tool paths separated by '|'.
    for (const QString &tool : QStringLiteral(RENDER_TOOLS).split(u'|')) {
        const QString name = QFileInfo(tool).fileName();
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir folder;
        for (const QString &help : {u"--help"_s, u"-h"_s}) {
            const ToolRun shown = run(tool, {help}, folder.path());
            EXPECT_EQ(shown.exitCode, 0);
            EXPECT_TRUE(shown.out.startsWith(u"Usage: %1 [options] [folder]"_s.arg(name))) << shown.out.toStdString();
        }
        // The cases are an unknown option, two folders, a font size that is not a number, and a
        // font size of 90. Each must exit with 2 and point to --help.
        for (const QStringList &wrong : {QStringList{u"--bogus"_s}, QStringList{u"one"_s, u"two"_s},
                                         QStringList{u"--font-size"_s, u"large"_s}, QStringList{u"--font-size"_s, u"90"_s}}) {
            const ToolRun refused = run(tool, wrong, folder.path());
            EXPECT_EQ(refused.exitCode, 2);
            EXPECT_TRUE(refused.err.contains(u"Try '%1 --help'."_s.arg(name))) << refused.err.toStdString();
        }
        // Hidden entries count too: neither help nor a usage error may leave any file behind.
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}
