// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/SpineText.h"

#include "paint/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace velloran::shelf {

namespace {

constexpr double spineHeight = 262;
constexpr double bandHeight = 0.14 * spineHeight;
constexpr double contentPadding = 12;
constexpr double titleRun = 0.66 * spineHeight;
constexpr double albumArtistRun = 0.24 * spineHeight;
constexpr double playlistArtistRun = 0.12 * spineHeight;
// The most the artist takes, and the least it leaves a title that needs more.
constexpr double longestArtistRun = 0.36 * spineHeight;
constexpr double shortestTitleRun = 0.45 * spineHeight;
// The text keeps this far from the ends of its run.
constexpr double runMargin = 3;
// And this far from the spine's long edges.
constexpr double edgeMargin = 2;
// The letters of a name a cut keeps at least: enough to tell most names apart.
constexpr qsizetype assuredLetters = 14;

// A way to set the name: its lines at a size, and the run they need.
struct Setting {
    QStringList lines;
    int pixels = artistLargest;
    double length = 0;
};

double lineLength(const QFontMetricsF &metrics, const QString &line)
{
    return metrics.horizontalAdvance(line);
}

// The name in the pieces a line may end after: its words, and the parts of a word joined by a
// hyphen, each with what follows it ("CHIDI ", "VANDERBILT-", "OKONKWO").
QStringList breakPieces(const QString &name)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u' ' || (name[i] == u'-' && i > start)) {
            pieces.append(name.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < name.size())
        pieces.append(name.mid(start));
    return pieces;
}

// Pieces put together as a line: without the space that would follow its last word.
QString lineOf(const QStringList &pieces, qsizetype from, qsizetype to)
{
    QString line;
    for (qsizetype i = from; i < to; ++i)
        line += pieces.at(i);
    return line.trimmed();
}

// The name on two lines broken where they balance best; none where it cannot break.
std::optional<QStringList> twoLines(const QFontMetricsF &metrics, const QString &name)
{
    const QStringList pieces = breakPieces(name);
    std::optional<QStringList> best;
    double bestLength = 0;
    for (qsizetype split = 1; split < pieces.size(); ++split) {
        const QStringList lines{lineOf(pieces, 0, split), lineOf(pieces, split, pieces.size())};
        const double length = std::max(lineLength(metrics, lines[0]), lineLength(metrics, lines[1]));
        if (!best || length < bestLength) {
            best = lines;
            bestLength = length;
        }
    }
    return best;
}

// The settings worth trying at one size, best first: the whole name on one line, without its
// "The" on one line, then the same on two lines where the spine is thick enough.
QList<Setting> settingsAt(int pixels, const QStringList &names, double thickness)
{
    const QFontMetricsF metrics(spineArtistFont(pixels));
    QList<Setting> settings;
    for (const QString &name : names)
        settings.append({{name}, pixels, lineLength(metrics, name) + 2 * runMargin});
    if (2 * artistLinePitch(pixels) <= thickness - 2 * edgeMargin) {
        for (const QString &name : names) {
            if (const std::optional<QStringList> lines = twoLines(metrics, name))
                settings.append({*lines, pixels,
                                 std::max(lineLength(metrics, (*lines)[0]), lineLength(metrics, (*lines)[1]))
                                     + 2 * runMargin});
        }
    }
    return settings;
}

// How many of the pieces from `from` on fill a line of `width`; at least one.
qsizetype piecesThatFit(const QFontMetricsF &metrics, const QStringList &pieces, qsizetype from, double width)
{
    qsizetype to = from + 1;
    while (to < pieces.size() && lineLength(metrics, lineOf(pieces, from, to + 1)) <= width)
        ++to;
    return to;
}

qsizetype letterCount(const QString &text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The pieces from `from` on as the last line: whole if they fit, else cut after a piece with
// an ellipsis, as long as the name keeps its first fourteen letters with the `before` letters
// of the lines above; else cut where the line ends.
QString lastLine(const QFontMetricsF &metrics, const QStringList &pieces, qsizetype from, double width,
                 qsizetype before = 0)
{
    const QString whole = lineOf(pieces, from, pieces.size());
    if (lineLength(metrics, whole) <= width)
        return whole;
    for (qsizetype to = pieces.size() - 1; to > from; --to) {
        QString shown = lineOf(pieces, from, to);
        if (before + letterCount(shown) < assuredLetters)
            break;
        if (shown.endsWith(u'-'))
            shown.chop(1);
        shown += u"\u2026"_s;
        if (lineLength(metrics, shown) <= width)
            return shown;
    }
    return metrics.elidedText(whole, Qt::ElideRight, width);
}

// The name cut at the floor size in a run: the first line filled piece by piece (a piece
// longer than the line broken where the line ends), the rest on the second, cut after a piece;
// on one line where the spine is too thin for two.
Setting cutSetting(const QString &name, double run, double thickness)
{
    const QFontMetricsF metrics(spineArtistFont(artistFloor));
    const double width = run - 2 * runMargin;
    QStringList pieces = breakPieces(name);
    if (2 * artistLinePitch(artistFloor) > thickness - 2 * edgeMargin)
        return {{lastLine(metrics, pieces, 0, width)}, artistFloor, run};
    if (lineLength(metrics, pieces.front().trimmed()) > width) {
        qsizetype letters = 1;
        while (letters < pieces.front().size() && lineLength(metrics, pieces.front().left(letters + 1)) <= width)
            ++letters;
        pieces.insert(1, pieces.front().mid(letters));
        pieces.front().truncate(letters);
    }
    const qsizetype first = piecesThatFit(metrics, pieces, 0, width);
    if (first == pieces.size())
        return {{lineOf(pieces, 0, first)}, artistFloor, run};
    const QString firstLine = lineOf(pieces, 0, first);
    return {{firstLine, lastLine(metrics, pieces, first, width, letterCount(firstLine))}, artistFloor, run};
}

} // namespace

QFont spineTitleFont(LibraryItem::Kind kind)
{
    if (kind == LibraryItem::Kind::playlist)
        return fonts::font(fonts::hand(), 20, QFont::Bold);
    return fonts::font(fonts::serif(), 17);
}

QFont spineArtistFont(int pixels)
{
    QFont f = fonts::font(fonts::mono(), pixels);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.12 * pixels);
    return f;
}

double artistLinePitch(int pixels)
{
    return QFontMetricsF(spineArtistFont(pixels)).capHeight() * 1.6;
}

SpineText spineText(LibraryItem::Kind kind, const QString &title, const QString &artist, double thickness)
{
    const double total = titleRun + (kind == LibraryItem::Kind::playlist ? playlistArtistRun : albumArtistRun);
    const double baseArtistRun = total - titleRun;
    SpineText text{titleRun, baseArtistRun, {}, artistLargest, false};
    const QString name = artist.simplified().toUpper();
    if (name.isEmpty())
        return text;

    // The artist may take what the title does not need, down to the shortest title run, and
    // always as much as an album's artist has, which holds fourteen letters or more.
    const double titleNeeds = QFontMetricsF(spineTitleFont(kind)).horizontalAdvance(title) + 2 * runMargin;
    const double assured = std::max(baseArtistRun, albumArtistRun);
    const double longest
        = std::max(assured, std::min(longestArtistRun, total - std::clamp(titleNeeds, shortestTitleRun, titleRun)));
    QStringList names{name};
    if (name.startsWith(u"THE "_s) && name.size() > 4)
        names.append(name.mid(4));

    const auto take = [&](const Setting &setting) {
        text.artistLines = setting.lines;
        text.artistPixels = setting.pixels;
        text.artistRun = std::clamp(setting.length, baseArtistRun, longest);
        text.titleRun = total - text.artistRun;
        text.artistCut = setting.lines.last().endsWith(u"\u2026"_s);
        return text;
    };
    // The largest type that sets the name whole, one line before two, in the artist's own run
    // if it can, else taking room from the title.
    for (int pixels = artistLargest; pixels >= artistFloor; --pixels) {
        for (const Setting &setting : settingsAt(pixels, names, thickness))
            if (setting.length <= longest)
                return take(setting);
    }
    return take(cutSetting(names.last(), longest, thickness));
}

} // namespace velloran::shelf
