// SPDX-License-Identifier: GPL-3.0-or-later
// bench_big_library: the program with a collector's library of 20,000 saved albums (about a
// dozen tracks each) and 400 playlists, started as it starts with stored tokens against a
// stand-in that never answers, so every figure is the program's own work:
//
//     build/bin/bench_big_library [--runs N] [--folder DIR] [--start-only]
//         [--first-load [--profile-with heaptrack]]
//
// The library is generated once (the stand-in's catalogue generator, written as the library
// writes its snapshot) into a scratch folder and reused by later runs. Each run, in a process
// of its own, prints:
//   - the time from the process's start (as the kernel records it) to the end of the shelf's
//     first frame that shows spines;
//   - the proportional set size of all the program's processes (its own and Qt WebEngine's)
//     once the start has settled, and again once the turntable drawer's record list is open;
//   - the drawer's open on an empty deck: from the tab's click until the list has been painted
//     and the program waits for input again;
//   - one key typed into the list's filter, and the filter cleared again, each measured the
//     same way.
// A step that takes longer than its limit is reported as such and ends the run. --start-only
// ends each run after the memory after the start (to profile the start with heaptrack, give it
// the measuring process: bench_big_library --measure DIR --start-only).
//
// --first-load measures instead the start with no library kept, against a stand-in (served by
// the benchmark's own process, outside the measured one) holding the same 20,000 albums and
// 400 playlists: the time until the whole library is in and saved, the highest PSS of all the
// program's processes on the way (sampled every 100 ms), and the PSS once it has settled.
//
// Run it inside a D-Bus session (dbus-run-session) so that the MPRIS player has a bus.

#include "../app/ProcessTree.h"
#include "../app/StartedProgram.h"

#include "app/MainWindow.h"
#include "appmodel/AppModel.h"
#include "controls/SearchField.h"
#include "model/AtomicFile.h"
#include "model/SupportDirectory.h"
#include "scenes/shelf/ShelfView.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/TurntableScreen.h"
#include "standin/StandinCatalogue.h"
#include "standin/StandinServer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

constexpr int albumCount = 20'000;
constexpr int playlistCount = 400;
// Where the stand-in would be: nothing listens at port 9, so every request fails at once.
const auto nowhere = u"http://127.0.0.1:9"_s;

using bench::processAge;
using bench::processorTime;

// The proportional set size of this process and every process below it, in MB.
double treePss()
{
    qint64 kib = 0;
    for (const qint64 pid : bench::processTree()) {
        QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                kib += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return kib / 1024.0;
}

// Ends the run when a step takes longer than its limit: a main thread that does not come
// back cannot report it itself.
class Watchdog {
public:
    Watchdog() : m_thread([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void arm(const char *step, std::chrono::seconds limit)
    {
        std::lock_guard lock(m_mutex);
        m_step = step;
        m_limit = limit;
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_armed = true;
        m_changed.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_armed) {
                m_changed.wait(lock);
                continue;
            }
            if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed
                && std::chrono::steady_clock::now() >= m_deadline) {
                std::printf("  %s: not done after %lld s; the run stops here\n", m_step,
                            static_cast<long long>(m_limit.count()));
                std::fflush(stdout);
                _exit(3);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_armed = false;
    const char *m_step = "";
    std::chrono::seconds m_limit{};
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

bool inside(QObject *object, const QObject *ancestor)
{
    for (QObject *o = object; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

// Waits until a widget, or a widget inside it, has been painted and the event loop has then
// nothing left to do (it is about to wait for input): what was asked for is on the screen.
// Gives the milliseconds since `started`.
double untilPaintedAndIdle(const QWidget &widget, const QElapsedTimer &started)
{
    struct Watch : QObject {
        const QWidget *target = nullptr;
        bool painted = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && inside(watched, target))
                painted = true;
            return false;
        }
    } watch;
    watch.target = &widget;
    qApp->installEventFilter(&watch);
    bool idle = false;
    double elapsed = 0;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (watch.painted && !idle) {
            idle = true;
            elapsed = started.nsecsElapsed() / 1e6;
        }
    });
    while (!idle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    qApp->removeEventFilter(&watch);
    return elapsed;
}

// Notes the end of the shelf's first frame with spines on it: the turn after that paint.
class FirstSpines : public QObject {
public:
    std::optional<double> doneAt;
    double processorAt = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == frameDone) {
            doneAt = processAge();
            processorAt = processorTime();
            return true;
        }
        if (event->type() == QEvent::Paint && !m_seen) {
            for (QObject *o = watched; o; o = o->parent()) {
                if (const auto *shelf = qobject_cast<ShelfView *>(o)) {
                    if (shelf->places().count() > 0) {
                        m_seen = true;
                        QCoreApplication::postEvent(this, new QEvent(frameDone), Qt::HighEventPriority);
                    }
                    break;
                }
            }
        }
        return false;
    }

private:
    static constexpr QEvent::Type frameDone = QEvent::User;
    bool m_seen = false;
};

// Without a display, the window is drawn off screen.
void drawOffscreenWithoutADisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QJsonArray absoluteImages(const QJsonValue &images)
{
    QJsonArray absolute;
    for (const QJsonValue &image : images.toArray()) {
        QJsonObject object = image.toObject();
        object.insert(u"url"_s, QString(nowhere + object.value("url"_L1).toString()));
        absolute.append(object);
    }
    return absolute;
}

// The stand-in's generated catalogue as the library keeps it after a refresh: each saved
// album with its first page of tracks, and the playlists.
LibrarySnapshot collectorsLibrary()
{
    const standin::Catalogue catalogue = standin::Catalogue::generate({albumCount, playlistCount, 32});
    LibrarySnapshot snapshot;
    snapshot.saved.reserve(catalogue.albums.size());
    for (const QJsonObject &stored : catalogue.albums) {
        QJsonObject album = stored;
        album.remove("added_at"_L1);
        album.insert(u"images"_s, absoluteImages(stored.value("images"_L1)));
        const QJsonArray tracks = stored.value("tracks"_L1).toArray();
        album.insert(u"tracks"_s, QJsonObject{{u"items"_s, tracks}, {u"next"_s, QJsonValue::Null}});
        snapshot.saved.append(
            SpotifySavedAlbum::fromJson(QJsonObject{{u"added_at"_s, stored.value("added_at"_L1)}, {u"album"_s, album}}));
    }
    for (const standin::Catalogue::Playlist &entry : catalogue.playlists) {
        QJsonObject playlist = entry.playlist;
        playlist.insert(u"images"_s, absoluteImages(playlist.value("images"_L1)));
        snapshot.playlists.append(SpotifyPlaylist::fromJson(playlist));
    }
    return snapshot;
}

// Writes the library into the scratch folder unless an earlier run did; then measures it in
// processes of their own, so that making it is never counted.
// Serves the collector's library from a stand-in in this process while each run, a process of
// its own, loads it.
int serveAndMeasureFirstLoad(int argc, char **argv, const QString &folder, int runs, bool startOnly,
                             const QString &profiler)
{
    QCoreApplication app(argc, argv);
    standin::StandinServer server(standin::Catalogue::generate({albumCount, playlistCount, 32}));
    if (!server.listenOnLoopback()) {
        std::fprintf(stderr, "the stand-in cannot listen\n");
        return 1;
    }
    int status = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess measured;
        measured.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QString::fromLocal8Bit(argv[0]), u"--measure-first-load"_s, folder,
                              server.baseUrl().toString(), server.accounts().issueTokens().access};
        if (startOnly)
            arguments.append(u"--start-only"_s);
        const QString program = profiler.isEmpty() ? arguments.takeFirst() : profiler;
        measured.start(program, arguments);
        QEventLoop loop;
        QObject::connect(&measured, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
        status = std::max(status, measured.exitCode());
    }
    return status;
}

int prepareAndMeasure(int argc, char **argv, const QString &folder, int runs, bool startOnly)
{
    {
        QCoreApplication app(argc, argv);
        qputenv("XDG_DATA_HOME", QString(folder + u"/data"_s).toUtf8());
        const QString path = supportPath(Library::fileName());
        if (!QFileInfo::exists(path)) {
            std::printf("writing a library of %d albums and %d playlists to %s\n", albumCount, playlistCount,
                        qPrintable(folder));
            std::fflush(stdout);
            const QByteArray bytes = QJsonDocument(collectorsLibrary().toJson()).toJson(QJsonDocument::Compact);
            if (!writeFileAtomically(path, bytes)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        std::printf("library.json: %.1f MB in %s\n", QFileInfo(path).size() / 1e6, qPrintable(folder));
    }
    int status = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess measured;
        measured.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{u"--measure"_s, folder};
        if (startOnly)
            arguments.append(u"--start-only"_s);
        measured.start(QString::fromLocal8Bit(argv[0]), arguments);
        measured.waitForFinished(-1);
        status = std::max(status, measured.exitCode());
    }
    return status;
}

// The start with nothing kept, the library read from the stand-in at `server` page by page.
int measureFirstLoad(int argc, char **argv, const QString &folder, const QUrl &server, const QString &access,
                     bool startOnly)
{
    Watchdog watchdog;
    watchdog.arm("the first load", std::chrono::seconds{600});
    QDir(folder + u"/first-load"_s).removeRecursively();
    qputenv("XDG_DATA_HOME", QString(folder + u"/first-load/data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", QString(folder + u"/first-load/config"_s).toUtf8());
    drawOffscreenWithoutADisplay();
    bench::StartedProgram program(argc, argv, folder + u"/first-load/config/settings.ini"_s, server, access);
    AppModel &model = program.model();
    double peak = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = std::max(peak, treePss()); });
    sampler.start(100);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<MainWindow> window = makeMainWindow(model, program.artwork());
    window->show();
    const qsizetype expected = albumCount + playlistCount;
    while (model.library().isLoading() || model.library().entries().size() < expected) {
        if (model.library().error()) {
            std::printf("  the first load failed: %s\n", qPrintable(*model.library().error()));
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The library's save follows the load after a short delay, on the file writer's thread.
    QTest::qWait(1000);
    fileWriterPool().waitForDone();
    const double loaded = clock.nsecsElapsed() / 1e6;
    std::printf("first load from the service (%lld entries): in and saved after %.0f ms; library.json %.1f MB\n",
                static_cast<long long>(model.library().entries().size()), loaded,
                QFileInfo(supportPath(Library::fileName())).size() / 1e6);
    watchdog.arm("settling", std::chrono::seconds{120});
    QTest::qWait(8000);
    sampler.stop();
    std::printf("  PSS of all processes: highest during the first load %.0f MB, after it settled %.0f MB\n", peak,
                treePss());
    std::fflush(stdout);
    // Left without freeing anything, so that a heap profiler lists what the loaded library holds.
    if (startOnly)
        _exit(0);
    watchdog.disarm();
    window.reset();
    return 0;
}

int measure(int argc, char **argv, const QString &folder, bool startOnly)
{
    Watchdog watchdog;
    watchdog.arm("start", std::chrono::seconds{120});
    // A fresh settings file each run: the shelf starts where a first start does.
    QDir(folder + u"/config"_s).removeRecursively();
    qputenv("XDG_DATA_HOME", QString(folder + u"/data"_s).toUtf8());
    drawOffscreenWithoutADisplay();
    qputenv("XDG_CONFIG_HOME", QString(folder + u"/config"_s).toUtf8());
    bench::StartedProgram program(argc, argv, folder + u"/config/settings.ini"_s, QUrl(nowhere));
    AppModel &model = program.model();
    FirstSpines spines;
    program.app().installEventFilter(&spines);
    std::unique_ptr<MainWindow> window = makeMainWindow(model, program.artwork());
    window->show();
    while (!spines.doneAt)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    program.app().removeEventFilter(&spines);
    std::printf("start → the shelf's first frame with spines: %.0f ms (processor time %.0f ms; %lld entries)\n",
                *spines.doneAt * 1000, spines.processorAt * 1000,
                static_cast<long long>(model.library().entries().size()));
    std::fflush(stdout);

    // The work held back until the first frame (the web engine) and the first drawings settle.
    watchdog.arm("settling", std::chrono::seconds{120});
    QTest::qWait(8000);
    std::printf("  PSS of all processes after the start: %.0f MB\n", treePss());
    std::fflush(stdout);
    // Left without freeing anything, so that a heap profiler lists what the start holds.
    if (startOnly)
        _exit(0);

    watchdog.arm("the turntable screen", std::chrono::seconds{120});
    model.setScreen(Navigation::Screen::turntable);
    QTest::qWait(3000);
    TurntableScreen *screen = window->findChild<TurntableScreen *>();
    if (!screen) {
        std::printf("  no turntable screen\n");
        return 1;
    }

    watchdog.arm("the drawer's open", std::chrono::seconds{300});
    QElapsedTimer clock;
    clock.start();
    screen->drawer().clickTab();
    const double opened = untilPaintedAndIdle(screen->sleeveBack(), clock);
    std::printf("  the drawer's record list open: %.0f ms\n", opened);
    std::fflush(stdout);
    watchdog.arm("the drawer settling", std::chrono::seconds{120});
    screen->settleDrawer();
    QTest::qWait(3000);
    std::printf("  PSS of all processes with the drawer's list open: %.0f MB\n", treePss());
    std::fflush(stdout);

    QWidget *chooser = screen->sleeveBack().findChild<QWidget *>(u"chooser"_s);
    SearchField *filter = chooser ? chooser->findChild<SearchField *>() : nullptr;
    if (!filter) {
        std::printf("  no filter in the drawer's list\n");
        return 1;
    }
    filter->setFocus(Qt::TabFocusReason);
    QTest::qWait(200);

    watchdog.arm("a filter key", std::chrono::seconds{120});
    clock.restart();
    QTest::keyClick(filter, Qt::Key_Q);
    const double typed = untilPaintedAndIdle(screen->sleeveBack(), clock);
    std::printf("  a filter key (\"q\"): %.0f ms\n", typed);
    std::fflush(stdout);
    QTest::qWait(500);

    // The list may have been made anew: its filter is looked for again.
    chooser = screen->sleeveBack().findChild<QWidget *>(u"chooser"_s);
    filter = chooser ? chooser->findChild<SearchField *>() : nullptr;
    if (!filter) {
        std::printf("  the filter is gone after a key\n");
        return 1;
    }
    watchdog.arm("clearing the filter", std::chrono::seconds{120});
    clock.restart();
    QTest::keyClick(filter, Qt::Key_Backspace);
    const double cleared = untilPaintedAndIdle(screen->sleeveBack(), clock);
    std::printf("  the filter cleared: %.0f ms\n", cleared);
    std::fflush(stdout);
    watchdog.disarm();
    window.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool startOnly = false;
    for (int i = 1; i < argc; ++i)
        startOnly = startOnly || std::strcmp(argv[i], "--start-only") == 0;
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argc, argv, QString::fromLocal8Bit(argv[2]), startOnly);
    if (argc >= 5 && std::strcmp(argv[1], "--measure-first-load") == 0)
        return measureFirstLoad(argc, argv, QString::fromLocal8Bit(argv[2]), QUrl(QString::fromLocal8Bit(argv[3])),
                                QString::fromLocal8Bit(argv[4]), startOnly);
    bool firstLoad = false;
    for (int i = 1; i < argc; ++i)
        firstLoad = firstLoad || std::strcmp(argv[i], "--first-load") == 0;

    int runs = 1;
    QString profiler;
    QString folder = QDir::tempPath() + u"/velloran-big-library"_s;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--folder") == 0)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--profile-with") == 0)
            profiler = QString::fromLocal8Bit(argv[++i]);
    }
    if (firstLoad)
        return serveAndMeasureFirstLoad(argc, argv, folder, runs, startOnly, profiler);
    return prepareAndMeasure(argc, argv, folder, runs, startOnly);
}
