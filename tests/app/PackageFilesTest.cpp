// SPDX-License-Identifier: GPL-3.0-or-later
// The files an installation ships beside the program say what the program does: the manual
// page covers its command line and the environment it reads, and the package's changelog
// and the AppStream releases name the version the program reports.

#include "app/CommandLine.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

QString sourcePath(const QString &relative)
{
    return QStringLiteral(VELLORAN_SOURCE_DIR) + u'/' + relative;
}

QString readText(const QString &relative)
{
    QFile file(sourcePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QSet<QString> matches(const QString &text, const QRegularExpression &pattern)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// One section of the manual page (".SH NAME" up to the next ".SH") as a reader sees its
// words: roff writes a hyphen-minus as "\-".
QString manualPageSection(const QString &name)
{
    const QString page = readText(u"resources/velloran.1"_s).replace(u"\\-"_s, u"-"_s);
    const qsizetype start = page.indexOf(u"\n.SH "_s + name + u'\n');
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(u"\n.SH "_s, start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

const QRegularExpression optionPattern(u"(?<![\\w-])(--?[a-z][a-z-]*)"_s);
const QRegularExpression variablePattern(u"\\b(VELLORAN_[A-Z_]+)\\b"_s);

} // namespace

TEST(PackageFiles, ManualPageDescribesWhatHelpLists)
{
    const QString help = CommandLine::helpText();
    const QSet<QString> options = matches(help, optionPattern);
    const QSet<QString> variables = matches(help, variablePattern);
    // Read back from the help's own words, so a change of its layout cannot empty the check.
    ASSERT_TRUE(options.contains(u"--check-playback"_s) && options.contains(u"-h"_s));
    ASSERT_TRUE(variables.contains(u"VELLORAN_CLIENT_ID"_s));

    const QSet<QString> described = matches(manualPageSection(u"OPTIONS"_s), optionPattern);
    for (const QString &option : options)
        EXPECT_TRUE(described.contains(option)) << "OPTIONS in the manual page lacks " << option.toStdString();
    // The program's own variables are listed in both or in neither.
    const QSet<QString> environment = matches(manualPageSection(u"ENVIRONMENT"_s), variablePattern);
    for (const QString &variable : variables)
        EXPECT_TRUE(environment.contains(variable)) << "ENVIRONMENT in the manual page lacks " << variable.toStdString();
    for (const QString &variable : environment)
        EXPECT_TRUE(variables.contains(variable)) << "--help lacks " << variable.toStdString();
}

TEST(PackageFiles, ManualPageKeepsLinksWhole)
{
    // roff hyphenates a long word at the line's end; "\\%" before a link forbids it, so a
    // reader can copy the link as it stands.
    const QString page = readText(u"resources/velloran.1"_s);
    const QRegularExpression link(u"(\\S*)://"_s);
    int links = 0;
    for (const QRegularExpressionMatch &match : link.globalMatch(page)) {
        ++links;
        EXPECT_TRUE(match.captured(1).startsWith(u"\\%"_s)) << match.captured(0).toStdString();
    }
    EXPECT_GT(links, 0);
}

TEST(PackageFiles, ManualPageDescribesEveryVariableTheProgramReads)
{
    QSet<QString> read;
    QDirIterator sources(sourcePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        read.unite(matches(QString::fromUtf8(file.readAll()), QRegularExpression(u"\"(VELLORAN_[A-Z_]+)\""_s)));
    }
    ASSERT_TRUE(read.contains(u"VELLORAN_WIDEVINE_PATH"_s));

    const QSet<QString> environment = matches(manualPageSection(u"ENVIRONMENT"_s), variablePattern);
    for (const QString &variable : read)
        EXPECT_TRUE(environment.contains(variable)) << "ENVIRONMENT in the manual page lacks " << variable.toStdString();
}

TEST(PackageFiles, ManualPageNamesEveryLoggingCategory)
{
    // A category is only of use to someone who knows its name.
    QSet<QString> declared;
    QDirIterator sources(sourcePath(u"src"_s), {u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        declared.unite(matches(QString::fromUtf8(file.readAll()),
                               QRegularExpression(u"Q_LOGGING_CATEGORY\\(\\w+,\\s*\"([a-z.]+)\""_s)));
    }
    ASSERT_TRUE(declared.contains(u"velloran.spotify"_s));

    const QString diagnostics = manualPageSection(u"DIAGNOSTICS"_s);
    const QSet<QString> described = matches(diagnostics, QRegularExpression(u"^\\.B (velloran\\.[a-z]+)$"_s,
                                                                            QRegularExpression::MultilineOption));
    const auto listed = [](const QSet<QString> &names) {
        QStringList list(names.cbegin(), names.cend());
        list.sort();
        return list.join(u' ').toStdString();
    };
    EXPECT_EQ(listed(described), listed(declared));
    EXPECT_TRUE(manualPageSection(u"ENVIRONMENT"_s).contains(u"QT_LOGGING_RULES"_s));
}

TEST(PackageFiles, ChangelogAndReleasesNameTheProgramsVersion)
{
    const QString version = QStringLiteral(VELLORAN_VERSION);

    // The changelog's first line: "velloran (<version>) <distribution>; urgency=...".
    const QRegularExpressionMatch top =
        QRegularExpression(u"^velloran \\(([^)]+)\\)"_s).match(readText(u"debian/changelog"_s));
    ASSERT_TRUE(top.hasMatch()) << "debian/changelog does not start with an entry of velloran";
    EXPECT_EQ(top.captured(1).toStdString(), version.toStdString());

    // AppStream lists the releases newest first.
    QFile metainfo(sourcePath(u"resources/app.velloran.Velloran.metainfo.xml"_s));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&metainfo);
    QString newest;
    while (newest.isEmpty() && !xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "release"_L1)
            newest = xml.attributes().value("version"_L1).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(newest.toStdString(), version.toStdString());
}

// Every file the project wrote names its licence near the top, in the comment syntax of its
// language, so a packager's licence check finds it; the fonts carry theirs in a file beside
// each one.
TEST(PackageFiles, EverySourceFileNamesItsLicence)
{
    const QStringList folders{u"src"_s, u"tests"_s, u"bench"_s, u"fuzz"_s, u"scripts"_s, u"cmake"_s, u"resources"_s};
    const QRegularExpression written(u"(\\.(cpp|h|js|py|sh|cmake|html|svg|xml|desktop|1)|/CMakeLists\\.txt)$"_s);
    QStringList files{u"CMakeLists.txt"_s, u"debian/rules"_s, u".ci/run"_s};
    for (const QString &folder : folders) {
        QDirIterator it(sourcePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = it.next().mid(sourcePath(QString()).size());
            if (written.match(relative).hasMatch() && !relative.startsWith(u"fuzz/corpus/"_s))
                files.append(relative);
        }
    }
    ASSERT_GT(files.size(), 100) << "the source tree was not found";

    for (const QString &file : std::as_const(files)) {
        const QString top = readText(file).section(u'\n', 0, 2);
        const QString expected = file.endsWith(u".metainfo.xml"_s) ? u"SPDX-License-Identifier: CC0-1.0"_s
                                                                    : u"SPDX-License-Identifier: GPL-3.0-or-later"_s;
        EXPECT_TRUE(top.contains(expected)) << file.toStdString() << " does not start with " << expected.toStdString();
    }

    QDirIterator fonts(sourcePath(u"resources/fonts"_s), {u"*.ttf"_s}, QDir::Files);
    int fontCount = 0;
    while (fonts.hasNext()) {
        const QString font = fonts.next().mid(sourcePath(QString()).size());
        ++fontCount;
        EXPECT_EQ(readText(font + u".license"_s).trimmed().toStdString(), "SPDX-License-Identifier: OFL-1.1")
            << font.toStdString();
    }
    EXPECT_GT(fontCount, 0);
}
