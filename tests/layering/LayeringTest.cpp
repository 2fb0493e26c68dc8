// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velloran::layering;

namespace {

// Four rows survive parsing. The `core` row's "—" gives an empty "may use". The preview's
// hyphenated library never matches the link scan's pattern.
const QString table = uR"(
| folder | library | may use | what lives there |
|---|---|---|---|
| `src/core` | `velloran_core` | — | the clock |
| `src/model` | `velloran_model` | `core` | records |
| `src/scenes/deck` | `velloran_scene_deck` | `core`, `model` | the deck |
| `src/scenes/deck/preview` | `velloran-render-deck` | `core`, `model`, `scenes/deck` | the preview |
)"_s;

// A missing or unreadable file gives an empty string. A missing notes file therefore gives no
// layers, which the project tests assert against. A missing CMakeLists.txt gives no links.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString sourceDir()
{
    // VELLORAN_SOURCE_DIR has to be defined when this file is compiled.
    return QStringLiteral(VELLORAN_SOURCE_DIR);
}

QList<Layer> projectLayers()
{
    return readLayerTable(readText(sourceDir() + u"/docs/ARCHITECTURE.md"_s));
}

} // namespace

TEST(LayerTable, ReadsRowsAndTheirAllowedFolders)
{
    const QList<Layer> layers = readLayerTable(table);
    ASSERT_EQ(layers.size(), 4);
    EXPECT_EQ(layers[0].folder, u"core"_s);
    EXPECT_TRUE(layers[0].mayUse.isEmpty());
    EXPECT_EQ(layers[2].library, u"velloran_scene_deck"_s);
    EXPECT_EQ(layers[2].mayUse, (QSet<QString>{u"core"_s, u"model"_s}));
}

// core/Clock.cpp may use nothing, so its include of model is reported; its own core header is not
// an edge. Tonearm reaches the longer folder scenes/deck/preview, which its row does not list.
// Render.cpp's "Table.h" has no owner and is skipped. stray/ is outside the table, so even its
// include of core is reported. <QString> never matches.
TEST(LayerTable, ReportsIncludesAgainstTheDirection)
{
    const QList<Layer> layers = readLayerTable(table);
    const QHash<QString, QString> sources{
        {u"core/Clock.cpp"_s, u"#include \"core/Clock.h\"\n#include \"model/Record.h\"\n"_s},
        {u"model/Record.cpp"_s, u"#include \"model/Record.h\"\n#include \"core/Clock.h\"\n#include <QString>\n"_s},
        {u"scenes/deck/Tonearm.cpp"_s, u"#include \"scenes/deck/preview/Table.h\"\n#  include \"model/Record.h\"\n"_s},
        {u"scenes/deck/preview/Render.cpp"_s, u"#include \"Table.h\"\n#include \"scenes/deck/Tonearm.h\"\n"_s},
        {u"stray/Thing.cpp"_s, u"#include \"core/Clock.h\"\n"_s},
    };
    // Listed in sorted file order, the order findViolations reports in.
    const QList<Violation> expected{
        {u"core/Clock.cpp"_s, u"model/Record.h"_s},
        {u"scenes/deck/Tonearm.cpp"_s, u"scenes/deck/preview/Table.h"_s},
        {u"stray/Thing.cpp"_s, u"core/Clock.h"_s},
    };
    EXPECT_EQ(findViolations(layers, sources), expected);
}

TEST(LayerTable, ReportsPermissionsNoIncludeUsesAndLinksTheTableForbids)
{
    const QList<Layer> layers = readLayerTable(table);
    const QHash<QString, QString> sources{
        {u"model/Record.cpp"_s, u"#include \"core/Clock.h\"\n"_s},
        {u"scenes/deck/Tonearm.cpp"_s, u"#include \"model/Record.h\"\n"_s},
        {u"scenes/deck/preview/Render.cpp"_s, u"#include \"scenes/deck/Tonearm.h\"\n"_s},
    };
    // scenes/deck includes only model, so core is unused. The preview includes only scenes/deck,
    // leaving core and model, reported alphabetically. model uses its only permission, and core
    // has none.
    const QList<UnusedPermission> unused{
        {u"scenes/deck"_s, u"core"_s},
        {u"scenes/deck/preview"_s, u"core"_s},
        {u"scenes/deck/preview"_s, u"model"_s},
    };
    EXPECT_EQ(findUnusedPermissions(layers, sources), unused);

    const QHash<QString, QString> cmake{
        {u"core"_s, u"velloran_library(velloran_core SOURCES Clock.cpp DEPENDS Qt6::Core)"_s},
        {u"model"_s, u"velloran_library(velloran_model\n  DEPENDS velloran_core velloran_scene_deck velloran_options)"_s},
        {u"scenes/deck/preview"_s, u"target_link_libraries(velloran-render-deck PRIVATE velloran_scene_deck)"_s},
    };
    // model may use only core, so velloran_scene_deck is reported. velloran_options is no row's
    // library and is ignored. The preview's link of velloran_scene_deck is allowed. scenes/deck
    // has no CMake text.
    EXPECT_EQ(findLinkViolations(layers, cmake), (QList<LinkViolation>{{u"model"_s, u"velloran_scene_deck"_s}}));
}

TEST(LayerTable, FindsCycles)
{
    QList<Layer> layers = readLayerTable(table);
    EXPECT_TRUE(foldersInCycles(layers).isEmpty());
    // layers[1] is model. Letting it use scenes/deck closes model → scenes/deck → model. The
    // preview only reaches that cycle and is not reported.
    layers[1].mayUse.insert(u"scenes/deck"_s);
    EXPECT_EQ(foldersInCycles(layers), (QStringList{u"model"_s, u"scenes/deck"_s}));
}

// The project itself: the architecture notes list every library, and the code follows them.
TEST(Layering, TheTableListsEveryFolderOfSources)
{
    const QList<Layer> layers = projectLayers();
    ASSERT_FALSE(layers.isEmpty()) << "no table of layers in docs/ARCHITECTURE.md";
    QSet<QString> listed;
    for (const Layer &layer : layers) {
        // Duplicate rows would make the longest-folder lookup ambiguous.
        EXPECT_FALSE(listed.contains(layer.folder)) << "listed twice: " << layer.folder.toStdString();
        listed.insert(layer.folder);
        EXPECT_TRUE(QDir(sourceDir() + u"/src/"_s + layer.folder).exists())
            << "listed but missing: src/" << layer.folder.toStdString();
        // Every permission has to name a row of the table, whether it comes before or after this
        // one.
        for (const QString &used : layer.mayUse)
            EXPECT_TRUE(listed.contains(used) || std::any_of(layers.begin(), layers.end(),
                                                             [&](const Layer &l) { return l.folder == used; }))
                << layer.folder.toStdString() << " may use an unknown folder " << used.toStdString();
    }
    QDirIterator files(sourceDir() + u"/src"_s, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Paths relative to src/, such as "core/Clock.cpp", are the form owningFolder expects.
        const QString file = QDir(sourceDir() + u"/src"_s).relativeFilePath(files.next());
        EXPECT_FALSE(owningFolder(layers, file).isEmpty()) << "not in any listed folder: src/" << file.toStdString();
    }
    EXPECT_TRUE(foldersInCycles(layers).isEmpty()) << foldersInCycles(layers).join(u", "_s).toStdString();
}

TEST(Layering, EveryIncludeFollowsTheTable)
{
    const QList<Layer> layers = projectLayers();
    ASSERT_FALSE(layers.isEmpty());
    QHash<QString, QString> sources;
    QDirIterator files(sourceDir() + u"/src"_s, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        sources.insert(QDir(sourceDir() + u"/src"_s).relativeFilePath(path), readText(path));
    }
    // Guards against a wrong source directory, where an empty walk would find no violations and
    // pass.
    ASSERT_GT(sources.size(), 100);
    for (const Violation &violation : findViolations(layers, sources))
        ADD_FAILURE() << "src/" << violation.file.toStdString() << " includes " << violation.included.toStdString()
                      << ", which its layer may not use";
    // A permission nothing uses is a door left open for the next include against the grain.
    for (const UnusedPermission &unused : findUnusedPermissions(layers, sources))
        ADD_FAILURE() << "src/" << unused.folder.toStdString() << " may use " << unused.unused.toStdString()
                      << " but includes nothing of it";
}

TEST(Layering, EveryLinkFollowsTheTable)
{
    const QList<Layer> layers = projectLayers();
    ASSERT_FALSE(layers.isEmpty());
    QHash<QString, QString> cmake;
    // One CMakeLists.txt per listed folder; a folder without one contributes no links.
    for (const Layer &layer : layers)
        cmake.insert(layer.folder, readText(sourceDir() + u"/src/"_s + layer.folder + u"/CMakeLists.txt"_s));
    for (const LinkViolation &violation : findLinkViolations(layers, cmake))
        ADD_FAILURE() << "src/" << violation.folder.toStdString() << "/CMakeLists.txt links "
                      << violation.library.toStdString() << ", which its layer may not use";
}
