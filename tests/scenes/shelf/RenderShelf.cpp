// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the shelf wall and the pull-out in their main states into PNG files, at the wide
// and the narrow window sizes and at pixel ratios 1 and 2, so that the drawing can be looked
// at without running the program.
//
//   velloran-render-shelf [output folder]    (default: "renders" beside the bin folder)

#include "ShelfFixture.h"
#include "TemporaryHome.h"
#include "TestArtworkStore.h"

#include "model/Navigation.h"
#include "model/PlayHistory.h"
#include "paint/FontRegistration.h"
#include "paint/RenderToolCommandLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

void waitFor(int ms, const std::function<bool()> &done = {})
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && !(done && done()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets the pull-out of a record just pulled run its course on the clock, and its covers arrive.
void runPullOut(ShelfView &view, ManualClock &clock)
{
    for (int i = 0; i < 150; ++i) {
        clock.advanceSeconds(1.0 / 60);
        if (view.pullOut())
            view.pullOut()->advanceFrame();
    }
    clock.settle();
    waitFor(1500);
}

// Every drawing of the tool, into `folder`.
int renderAll(const QString &folder)
{
    // A data folder of its own, so that no colours or history of an earlier run show.
    TemporaryHome home;
    QTemporaryDir covers;

    ManualClock clock;
    TestArtworkStore store(SystemClock::shared());
    TestSettings settings;
    PlayHistory history(clock);
    Navigation navigation;
    ScriptedLibrary library;
    fillShelfLibrary(library, covers.path(), 120, 12);
    for (const ShelfEntry &e : library.entries())
        library.add(sampleRecord(e.item.id, e.title, 2,
                                 e.item.kind == LibraryItem::Kind::playlist ? Record::Kind::playlist
                                                                            : Record::Kind::album,
                                 e.artworkURL));
    // Keep the entries as made (the records above were added for the pull-out only).
    QList<ShelfEntry> entries = library.entries().mid(0, 132);
    library.setEntries(entries);
    for (const ShelfEntry &e : entries)
        library.cache(e.item);
    for (const int i : {17, 3, 125, 40})
        history.record(sampleRecord(entries.at(i).item.id, entries.at(i).title, 2,
                                    entries.at(i).item.kind == LibraryItem::Kind::playlist ? Record::Kind::playlist
                                                                                            : Record::Kind::album));

    QTextStream out(stdout);
    bool ok = true;
    for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
        QWidget window;
        window.resize(size);
        ShelfView view({library, history, *settings, clock, *store, navigation, {}}, &window);
        view.resize(size);
        window.show();
        view.setSort(ShelfSort::recent);
        view.setKind(ShelfKind::all);
        // Let every cover and the spines' colours in view arrive.
        const auto settle = [&] {
            for (int round = 0; round < 3; ++round) {
                drawShelfView(view, 1.0);
                waitFor(1500);
            }
            view.settle();
        };
        const auto save = [&](const QString &name) {
            for (const qreal dpr : {1.0, 2.0}) {
                const QString path = u"%1/shelf-%2-%3x%4@%5x.png"_s.arg(folder, name)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(int(dpr));
                if (!drawShelfView(view, dpr).save(path)) {
                    std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
                    ok = false;
                }
                out << path << '\n';
                out.flush();
            }
        };
        settle();
        save(u"top"_s);
        // The library's plate: a failed refresh over the saved records, then a wait.
        library.setError(u"Spotify isn't answering right now (503)."_s);
        save(u"plate-error"_s);
        library.setError(std::nullopt);
        library.setWaitUntil(clock.now() + std::chrono::minutes(47));
        save(u"plate-wait"_s);
        library.setWaitUntil(std::nullopt);
        view.setScrollOffset(view.wallLayout().shelvesTop + 2 * shelf::WallLayout::rowPitch);
        settle();
        save(u"scrolled"_s);
        // A spine current while the shelf has the keys, and the pointer on the scroll bar.
        window.activateWindow();
        view.setFocus();
        waitFor(1000, [&] { return view.hasFocus(); });
        view.setCurrentPlace(view.places().ofSpine(view.wallLayout().rows.at(1).first + 4));
        const QPointF onBar(size.width() - 6, size.height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, onBar, view.mapToGlobal(onBar), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        view.settle();
        save(u"focus-scroll-bar"_s);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        view.clearFocus();
        view.settle();
        view.setScrollOffset(view.wallLayout().collectionHeader.top() - 40);
        for (const ShelfSort sort : {ShelfSort::artist, ShelfSort::year}) {
            view.setSort(sort);
            settle();
            save(u"sort-"_s + rawValue(sort));
        }
        view.setKind(ShelfKind::playlist);
        view.setScrollOffset(0);
        settle();
        save(u"kind-playlist"_s);
        view.setKind(ShelfKind::all);
        view.setSort(ShelfSort::colour);
        waitFor(20'000, [&] { return view.colourPass() > 0; });
        view.setScrollOffset(view.wallLayout().collectionHeader.top() - 40);
        settle();
        save(u"sort-colour"_s);

        view.setSort(ShelfSort::recent);
        view.setScrollOffset(0);
        view.hoverCover(1);
        view.hoverSpine(2);
        settle();
        save(u"ledge-hovered"_s);
        view.hoverCover(std::nullopt);
        view.hoverSpine(std::nullopt);
        view.settle();

        view.pull(view.lists().featured.at(0));
        runPullOut(view, clock);
        save(u"pull-out"_s);
    }
    // A first load with nothing saved.
    library.setEntries({});
    library.setLoading(true);
    library.setLoadProgress(LoadProgress{1250, 5000});
    for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
        ShelfView view({library, history, *settings, clock, *store, navigation, {}});
        view.resize(size);
        view.show();
        view.settle();
        const QString path = u"%1/shelf-plate-first-load-%2x%3@1x.png"_s.arg(folder).arg(size.width()).arg(size.height());
        if (!drawShelfView(view, 1.0).save(path))
            ok = false;
        out << path << '\n';

        // A playlist Spotify will not let the program read, pulled out.
        const ShelfEntry refused = entries.at(entries.size() - 1);
        library.failRecord(refused.item, u"Spotify only lets this app read playlists you own or collaborate on."_s);
        view.pull(refused);
        runPullOut(view, clock);
        const QString pulled = u"%1/shelf-pull-out-refused-%2x%3@1x.png"_s.arg(folder).arg(size.width()).arg(size.height());
        if (!drawShelfView(view, 1.0).save(pulled))
            ok = false;
        out << pulled << '\n';
    }
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    return runRenderTool(argc, argv, u"Renders the shelf wall and the pull-out in their main states into PNG files."_s, renderAll);
}
