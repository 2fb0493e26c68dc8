// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerTable.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velloran::layering {

namespace {

// Trims, removes every backtick wherever it sits, then trims again, so a cell such as " `src/core`
// " becomes "src/core".
QString unquoted(QString cell)
{
    cell = cell.trimmed();
    cell.remove(u'`');
    return cell.trimmed();
}

} // namespace

// Only lines that begin with '|' count as table rows. The header and separator rows are dropped
// because their first cell does not start with "src/". The fourth column is never read.
QList<Layer> readLayerTable(const QString &markdown)
{
    QList<Layer> layers;
    for (const QString &line : markdown.split(u'\n')) {
        const QString row = line.trimmed();
        if (!row.startsWith(u'|'))
            continue;
        // A row "| a | b | c |" splits into five pieces, with an empty piece before the first pipe
        // and after the last. Fewer than five pieces means fewer than three real cells.
        QStringList cells = row.split(u'|');
        if (cells.size() < 5)
            continue;
        // Drops the empty pieces outside the outer pipes, so cells[0] is the folder, cells[1] the
        // library and cells[2] "may use".
        cells = cells.mid(1, cells.size() - 2);
        const QString folder = unquoted(cells[0]);
        if (!folder.startsWith(u"src/"_s))
            continue;
        // Strips the four characters of "src/", so a folder is stored as, for example,
        // "scenes/deck".
        Layer layer{folder.mid(4), unquoted(cells[1]), {}};
        // "`core`, `model`" gives {"core", "model"}. Blank entries and a lone dash ("—" or "-")
        // add nothing, so a row marked "—" may use no folder.
        for (const QString &used : cells[2].split(u',')) {
            const QString name = unquoted(used);
            if (!name.isEmpty() && name != u"—"_s && name != u"-"_s)
                layer.mayUse.insert(name);
        }
        layers.append(layer);
    }
    return layers;
}

// Matching on folder + '/' keeps "scenes/deckhand/X.cpp" out of "scenes/deck". For
// "scenes/deck/preview/Render.cpp", both "scenes/deck" and "scenes/deck/preview" match and the
// longer one wins. On equal lengths the earlier row is kept.
QString owningFolder(const QList<Layer> &layers, const QString &file)
{
    QString owner;
    for (const Layer &layer : layers)
        if (file.startsWith(layer.folder + u'/') && layer.folder.size() > owner.size())
            owner = layer.folder;
    return owner;
}

namespace {

const QRegularExpression &includeLine()
{
    // Matches only quoted includes, with any spaces around '#' ("#  include" counts).
    // Angle-bracket includes never match. MultilineOption lets '^' match at each line start. The
    // static is built once and shared by both include scans.
    static const QRegularExpression include(uR"re(^\s*#\s*include\s*"([^"]+)")re"_s,
                                            QRegularExpression::MultilineOption);
    return include;
}

} // namespace

QList<Violation> findViolations(const QList<Layer> &layers, const QHash<QString, QString> &sources)
{
    const QRegularExpression &include = includeLine();
    // Holds pointers into `layers`, so the map is only valid inside this call.
    QHash<QString, const Layer *> byFolder;
    for (const Layer &layer : layers)
        byFolder.insert(layer.folder, &layer);

    QList<Violation> violations;
    // QHash order is unspecified, so the file names are sorted to give violations in a stable
    // order, which the tests compare as a list.
    QStringList files = sources.keys();
    std::sort(files.begin(), files.end());
    for (const QString &file : files) {
        const QString owner = owningFolder(layers, file);
        auto it = include.globalMatch(sources.value(file));
        while (it.hasNext()) {
            const QString included = it.next().captured(1);
            const QString target = owningFolder(layers, included);
            // Includes beside the file ("Part.h") and of anything outside the table are
            // not layer edges.
            if (target.isEmpty() || target == owner)
                continue;
            // A file outside every folder has no permissions, so any include of a table folder
            // from it is a violation. Testing `owner.isEmpty()` first also keeps the null pointer
            // that `byFolder.value("")` would return from being dereferenced.
            if (owner.isEmpty() || !byFolder.value(owner)->mayUse.contains(target))
                violations.append({file, included});
        }
    }
    return violations;
}

QList<UnusedPermission> findUnusedPermissions(const QList<Layer> &layers, const QHash<QString, QString> &sources)
{
    // Records the foreign folders each owner actually includes from. Files outside the table land
    // under the empty key, which no layer has, so their includes never count as use.
    QHash<QString, QSet<QString>> used;
    for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
        const QString owner = owningFolder(layers, file.key());
        auto it = includeLine().globalMatch(file.value());
        while (it.hasNext()) {
            const QString target = owningFolder(layers, it.next().captured(1));
            if (!target.isEmpty() && target != owner)
                used[owner].insert(target);
        }
    }
    QList<UnusedPermission> unused;
    for (const Layer &layer : layers) {
        // Sorted so the result follows table order, then alphabetical order within a layer.
        QStringList allowed(layer.mayUse.cbegin(), layer.mayUse.cend());
        std::sort(allowed.begin(), allowed.end());
        for (const QString &folder : allowed)
            if (!used.value(layer.folder).contains(folder))
                unused.append({layer.folder, folder});
    }
    return unused;
}

QList<LinkViolation> findLinkViolations(const QList<Layer> &layers, const QHash<QString, QString> &cmakeFiles)
{
    // Library names with a hyphen, such as "velloran-render-deck", do not match this pattern.
    // Names such as Qt6::Core do not match it either.
    static const QRegularExpression libraryName(uR"re(\bvelloran_[a-z_]+\b)re"_s);
    QHash<QString, QString> folderOfLibrary;
    for (const Layer &layer : layers)
        folderOfLibrary.insert(layer.library, layer.folder);
    QList<LinkViolation> violations;
    for (const Layer &layer : layers) {
        QSet<QString> seen;
        // A folder missing from `cmakeFiles` gives empty text and so no matches.
        auto it = libraryName.globalMatch(cmakeFiles.value(layer.folder));
        while (it.hasNext()) {
            const QString library = it.next().captured(0);
            const QString folder = folderOfLibrary.value(library);
            // Names that are no layer's library (the build's helpers and options) are not edges.
            if (folder.isEmpty() || folder == layer.folder || seen.contains(library))
                continue;
            seen.insert(library);
            if (!layer.mayUse.contains(folder))
                violations.append({layer.folder, library});
        }
    }
    return violations;
}

// Reports a folder only when it lies on a cycle itself. A folder that merely reaches a cycle is
// not reported. Results follow table order.
QStringList foldersInCycles(const QList<Layer> &layers)
{
    QHash<QString, QSet<QString>> edges;
    for (const Layer &layer : layers)
        edges.insert(layer.folder, layer.mayUse);
    QStringList inCycles;
    for (const Layer &start : layers) {
        // Can the folder reach itself?
        QSet<QString> seen;
        // A depth-first walk from the start's direct permissions. A folder that lists itself is
        // found on the first pop.
        QList<QString> frontier(start.mayUse.cbegin(), start.mayUse.cend());
        while (!frontier.isEmpty()) {
            const QString next = frontier.takeLast();
            if (next == start.folder) {
                inCycles.append(start.folder);
                break;
            }
            // Without `seen`, a cycle that does not pass through `start` would loop forever.
            if (seen.contains(next))
                continue;
            seen.insert(next);
            // A name that has no row of its own yields an empty set and ends that branch.
            for (const QString &used : edges.value(next))
                frontier.append(used);
        }
    }
    return inCycles;
}

} // namespace velloran::layering
