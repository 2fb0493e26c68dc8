// SPDX-License-Identifier: GPL-3.0-or-later
// bench_startup: how long the program takes from its start to the first painted frame of
// the connected window (the shelf, where the rooms open), with a library of 5,000 albums,
// 1,000 playlists and 2,000 cached records on disk. It starts the way the program starts with
// stored tokens (so the window opens connected), against a stand-in that never answers, so the
// figure is the program's own work. It prints one line for each of three runs:
//
//     build/bin/bench_startup
//
// The time is counted from the process's start as the kernel records it, so loading the
// libraries is included, up to the turn after the shelf's first paint (the frame is on the
// screen then). The work held back until that frame (the web engine's start) runs after it
// and is reported on its own.

#include "../collection/CollectionFixture.h"
#include "ProcessTree.h"
#include "StartedProgram.h"

#include "app/MainWindow.h"
#include "appmodel/AppModel.h"
#include "model/AtomicFile.h"
#include "model/SupportDirectory.h"
#include "scenes/shelf/ShelfView.h"

#include <QApplication>
#include <QProcess>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace velloran;
using namespace Qt::StringLiterals;

namespace {

using bench::processAge;
using bench::processorTime;

// Notes the shelf's first paint: when it begins and, on the next turn, when that frame is done.
// The note is posted ahead of the work the window holds back until its first frame, which the
// same turn starts; a second note after that work says when it is done.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == frameDone) {
            std::printf("first connected frame %.0f ms after the process started (its paint began at %.0f ms; "
                        "processor time %.0f ms)\n",
                        processAge() * 1000, m_begun * 1000, processorTime() * 1000);
            QTimer::singleShot(0, [] {
                std::printf("  (the work held back until that frame done at %.0f ms)\n", processAge() * 1000);
                QCoreApplication::quit();
            });
            return true;
        }
        if (event->type() == QEvent::Paint && !m_seen && insideShelf(watched)) {
            m_seen = true;
            m_begun = processAge();
            QCoreApplication::postEvent(this, new QEvent(frameDone), Qt::HighEventPriority);
        }
        return false;
    }

private:
    static constexpr QEvent::Type frameDone = QEvent::User;

    static bool insideShelf(QObject *object)
    {
        for (QObject *o = object; o; o = o->parent())
            if (qobject_cast<ShelfView *>(o))
                return true;
        return false;
    }

    bool m_seen = false;
    double m_begun = 0;
};

} // namespace

// Writes the library into a fresh data folder, then measures a second process that starts
// with it, so that making the fixture is not counted.
int prepareAndMeasure(int argc, char **argv)
{
    QTemporaryDir home;
    {
        QCoreApplication app(argc, argv);
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
        const QByteArray snapshot =
            QJsonDocument(bench::generatedSnapshot().toJson()).toJson(QJsonDocument::Compact);
        writeFileAtomically(supportPath(Library::fileName()), snapshot);
        std::printf("library.json: %.1f MB\n", snapshot.size() / 1e6);
    }
    int status = 0;
    for (int run = 0; run < 3 && status == 0; ++run) {
        QProcess measured;
        measured.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        measured.start(QString::fromLocal8Bit(argv[0]), {u"--measure"_s, home.path()});
        measured.waitForFinished(120'000);
        status = measured.exitCode();
    }
    return status;
}

int main(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--measure") != 0)
        return prepareAndMeasure(argc, argv);

    const QString home = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_DATA_HOME", QString(home + u"/data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", QString(home + u"/config"_s).toUtf8());
    // Nothing listens at port 9: every request fails at once, as without a network.
    bench::StartedProgram program(argc, argv, home + u"/settings.ini"_s, QUrl(u"http://127.0.0.1:9"_s));
    AppModel &model = program.model();
    FirstPaint watcher;
    program.app().installEventFilter(&watcher);
    std::unique_ptr<MainWindow> window = makeMainWindow(model, program.artwork());
    window->show();
    std::printf("  (application %.0f ms, model %.0f ms, window %.0f ms)\n", program.applicationReady() * 1000,
                program.modelReady() * 1000, processAge() * 1000);
    const int status = QApplication::exec();
    window.reset();
    return status;
}
