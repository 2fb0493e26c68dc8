// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the turntable screen in a few states into PNG files, at the wide and the narrow
// window sizes, so that the drawing can be looked at without running the program.
//
//   velloran-render-turntable [--help] [output folder]    (default: "renders" beside the bin folder)

#include "ScreenFixture.h"

#include "paint/FontRegistration.h"
#include "paint/RenderToolCommandLine.h"
#include "scenes/sleeveback/ChooserList.h"
#include "playback/PlaybackDiagnosis.h"
#include "playback/SoundOutputs.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// A made-up cover: a dusk sky in two colours, a sun and the title.
QImage makeCover(const QString &title, QColor top, QColor bottom)
{
    const int size = 700;
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 228, 180, 220));
    p.drawEllipse(QPointF(size * 0.64, size * 0.4), size * 0.16, size * 0.16);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(0, 0, 0, 36 + 22 * i));
        p.drawRect(QRectF(0, size * (0.6 + 0.08 * i), size, size * 0.08));
    }
    p.setPen(QColor(250, 244, 232));
    QFont font(u"Instrument Serif"_s);
    font.setPixelSize(62);
    p.setFont(font);
    p.drawText(QRectF(44, 36, size - 88, 140), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    return image;
}

// A 200-track album whose title is longer than the drawer is wide.
Record keyboardWorks(const QUrl &cover)
{
    QList<Track> tracks;
    for (int i = 0; i < 200; ++i)
        tracks.append({u"spotify:track:kw-%1"_s.arg(i), u"Prelude and Fugue No. %1"_s.arg(i + 1), u"Glenn Harbourlight"_s,
                       150'000});
    return Record::make(u"keyboard"_s, u"spotify:album:keyboard"_s, Record::Kind::album,
                        u"Complete Keyboard Works, Vol. 1–4 (Remastered Anniversary Edition with Rarities)"_s,
                        u"Glenn Harbourlight"_s, cover, u"2021"_s, tracks);
}

void waitForArtwork(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every drawing of the tool, into `folder`.
int renderAll(const QString &folder)
{
    QTemporaryDir covers;
    const struct {
        QString id;
        QString title;
        QColor top;
        QColor bottom;
        Record::Kind kind;
    } catalogue[] = {
        {u"harbour"_s, u"Harbour Lights"_s, {38, 74, 110}, {196, 98, 60}, Record::Kind::album},
        {u"orchard"_s, u"Orchard at Dusk"_s, {92, 60, 110}, {230, 160, 80}, Record::Kind::album},
        {u"tidewater"_s, u"Tidewater"_s, {20, 90, 96}, {210, 200, 160}, Record::Kind::album},
        {u"mix"_s, u"Sunday Kitchen"_s, {150, 60, 50}, {240, 190, 120}, Record::Kind::playlist},
        {u"ember"_s, u"Ember & Ash"_s, {40, 30, 30}, {200, 80, 40}, Record::Kind::album},
    };

    // One store for every render, as the program has one: a cover loaded once stays in memory.
    TestArtworkStore store(SystemClock::shared());

    QTextStream out(stdout);
    // Pictures at a pixel ratio other than 1 (QT_SCALE_FACTOR) are named with it.
    const qreal dpr = qApp->devicePixelRatio();
    const auto fileName = [&](const QString &name, QSize size) {
        const QString ratio = dpr == 1 ? QString() : u"@%1x"_s.arg(dpr);
        return u"%1/turntable-%2-%3x%4%5.png"_s.arg(folder, name).arg(size.width()).arg(size.height()).arg(ratio);
    };
    const auto save = [&](QWidget &widget, const QString &path) {
        if (!widget.grab().save(path)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return false;
        }
        out << path << '\n';
        out.flush();
        return true;
    };
    // The first frame of a screen shown before any of its drawings were made: what it shows
    // while the drawing thread makes them.
    const auto renderFirstFrame = [&](QSize size) {
        DeckHarness deck;
        const Record record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
        deck.library.add(record);
        deck.play(record);
        TurntableScreen screen(deck.turntable, deck.library, deck.clock, *store);
        screen.resize(size);
        screen.show();
        const bool saved = save(screen, fileName(u"first-frame"_s, size));
        screen.stage().waitForDrawings(screen.devicePixelRatioF());
        return saved && save(screen, fileName(u"first-frame-complete"_s, size));
    };
    const auto render = [&](const QString &name, QSize size, auto &&prepare, int frames = 480) {
        DeckHarness deck;
        QList<Record> records;
        for (const auto &item : catalogue) {
            const QString file = covers.filePath(item.id + u".png"_s);
            if (!QFileInfo::exists(file))
                makeCover(item.title, item.top, item.bottom).save(file);
            Record record = sampleRecord(item.id, item.title, item.id == u"ember"_s ? 1 : 2, item.kind,
                                         QUrl::fromLocalFile(file));
            deck.library.add(record);
            records.append(record);
        }
        TurntableScreen screen(deck.turntable, deck.library, deck.clock, *store);
        screen.resize(size);
        screen.show();
        prepare(deck, screen, records);
        waitForArtwork(1200);
        // Frames of the deck's motion toward the state, on the deck's own clock.
        for (int i = 0; i < frames; ++i) {
            deck.advance(1.0 / 60);
            screen.stage().advanceFrame();
        }
        screen.settleDrawer();
        screen.sleeveBack().rebuildNow();
        waitForArtwork(400);
        // Complete pictures: every drawing in, not what a first frame shows while they are made.
        screen.stage().waitForDrawings(screen.devicePixelRatioF());
        const QString path = fileName(name, size);
        return save(screen, path);
    };

    const auto emptyWithChooser = [](DeckHarness &, TurntableScreen &screen, const QList<Record> &) {
        screen.drawer().clickTab();
    };
    // A 200-track album whose title is longer than the drawer is wide, in the chooser and on
    // the deck with the back of its sleeve in the drawer.
    const QString longCover = covers.filePath(u"keyboard.png"_s);
    makeCover(u"Complete Keyboard Works"_s, {60, 52, 40}, {200, 170, 120}).save(longCover);
    const Record keyboard = keyboardWorks(QUrl::fromLocalFile(longCover));
    const auto longTitleChooser = [&](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &) {
        deck.library.add(keyboard);
        screen.drawer().clickTab();
    };
    // The keyboard in the chooser's list, on its second row, and the pointer over the fourth.
    const auto keysInChooser = [](DeckHarness &, TurntableScreen &screen, const QList<Record> &) {
        screen.drawer().clickTab();
        screen.settleDrawer();
        screen.activateWindow();
        for (int i = 0; i < 50 && !screen.isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto *list = screen.sleeveBack().findChild<ChooserList *>();
        if (!list)
            return;
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(1, 0));
        QCoreApplication::processEvents();
        const QPointF over = list->visualRect(list->model()->index(3, 0)).center();
        QMouseEvent move(QEvent::MouseMove, over, list->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    };
    const auto longTitleSleeve = [&](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &) {
        deck.library.add(keyboard);
        deck.turntable.place(keyboard);
        deck.advance(3);
        screen.drawer().clickTab();
    };
    const auto sleeveOnTable = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &records) {
        deck.turntable.place(records[0]);
        deck.advance(3);
    };
    const auto playingMidSide = [](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
        deck.play(records[0]);
        const auto &call = deck.engine.plays.back();
        deck.engine.sendState(false, 200'000, call.uris.at(1));
        deck.clock.settle();
        screen.drawer().clickTab();
        screen.drawer().setPinned(true);
    };
    const auto sideOver = [](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
        deck.play(records[0]);
        const auto &call = deck.engine.plays.back();
        deck.engine.sendState(false, 578'000, call.uris.at(2));
        deck.clock.settle();
        deck.advance(2.5);
        deck.engine.sendState(true, 0, call.uris.at(2));
        deck.clock.settle();
        deck.advance(1);
        screen.drawer().clickTab();
    };

    // A side the player would not start: the readout says why.
    const auto notStarted = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &records) {
        deck.engine.answers.push_back({0, u"The player is not ready yet."_s});
        deck.turntable.load(records[0], false);
        deck.advance(3);
    };
    // A Play on a computer without Widevine: the readout says so, with what to do.
    // This computer cannot play: the sentence says why, and the plate under it offers the
    // account's other devices.
    SoundOutputs offering;
    offering.setNotice(u"Play on another device…"_s);
    const auto noWidevine = [&offering](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
        screen.showOutputs(offering);
        PlaybackChecks checks;
        checks.widevineFound = false;
        checks.widevineAccepted = false;
        deck.engine.answers.push_back({0, playbackDiagnosis(checks), true});
        deck.turntable.load(records[0], false);
        deck.advance(3);
    };

    // The deck as the last run left it: side B up on the platter, paused, the arm at rest.
    const auto resumed = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &records) {
        deck.turntable.restore(records[0], 1, 200'000);
    };

    // The disc on its way out of the sleeve, and a record turning over: drawn at their poses.
    const auto discOut = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &records) {
        deck.turntable.load(records[1], false);
        deck.advance(0.3);
    };
    const auto flipping = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &records) {
        deck.play(records[0]);
        deck.turntable.play(1, false, 0);
        deck.advance(0.3);
    };
    // The keyboard on the deck: the focus ring on the pitch fader, and on the arm it carries.
    const auto keysOnFader = [](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
        deck.play(records[0]);
        screen.stage().keys().setFocused(TabletopStage::Control::pitchFader);
        screen.stage().keys().setShowsRing(true);
    };
    const auto keysOnArm = [](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
        deck.turntable.place(records[0]);
        deck.advance(3);
        screen.stage().keys().setFocused(TabletopStage::Control::tonearm);
        screen.stage().keys().setShowsRing(true);
        screen.stage().keys().moveArm(20);
    };
    // Where the sound plays: the plate under the readout, on a Connect speaker, and after
    // another app took the sound.
    SoundOutputs onKitchen;
    onKitchen.setChosen(OutputDevice{u"kitchen"_s, u"Kitchen"_s, u"Speaker"_s, true});
    SoundOutputs taken;
    taken.setChosen(OutputDevice{u"kitchen"_s, u"Kitchen"_s, u"Speaker"_s, false});
    taken.setSoundWentTo(OutputDevice{u"phone"_s, u"Phone"_s, u"Smartphone"_s, true});
    const auto playingOn = [](SoundOutputs &outputs) {
        return [&outputs](DeckHarness &deck, TurntableScreen &screen, const QList<Record> &records) {
            screen.showOutputs(outputs);
            deck.play(records[0]);
            const auto &call = deck.engine.plays.back();
            deck.engine.sendState(false, 200'000, call.uris.at(1));
            deck.clock.settle();
        };
    };

    // Another app sent a track from outside the library to play here: a plain disc named after
    // it turns on the platter.
    const auto sentTrack = [](DeckHarness &deck, TurntableScreen &, const QList<Record> &) {
        EngineState state;
        state.paused = false;
        state.positionMs = 64'000;
        state.durationMs = 231'000;
        state.trackURI = u"spotify:track:sent"_s;
        state.trackTitle = u"Lanterns Over the Water"_s;
        state.trackArtist = u"Mira Holt, The Quiet Harbour"_s;
        state.receivedAt = deck.clock.now();
        deck.engine.send(engine_event::State{state});
        deck.clock.settle();
        deck.advance(4);
    };

    for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
        if (!renderFirstFrame(size) || !render(u"output-kitchen"_s, size, playingOn(onKitchen))
            || !render(u"output-taken"_s, size, playingOn(taken)) || !render(u"sent-track"_s, size, sentTrack))
            return 1;
    }
    for (const QSize size : {QSize(1600, 1000), QSize(700, 760)}) {
        if (!render(u"keys-fader"_s, size, keysOnFader) || !render(u"keys-arm"_s, size, keysOnArm, 120))
            return 1;
    }

    if (!render(u"disc-out"_s, QSize(1600, 1000), discOut, 50) || !render(u"flip"_s, QSize(1600, 1000), flipping, 20))
        return 1;

    for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
        if (!render(u"chooser-keys"_s, size, keysInChooser) || !render(u"chooser-long-title"_s, size, longTitleChooser) || !render(u"sleeve-long-title"_s, size, longTitleSleeve))
            return 1;
    }
    for (const QSize size : {QSize(1600, 1000), QSize(820, 560), QSize(700, 760)}) {
        if (!render(u"chooser"_s, size, emptyWithChooser) || !render(u"sleeve"_s, size, sleeveOnTable)
            || !render(u"playing"_s, size, playingMidSide) || !render(u"side-over"_s, size, sideOver)
            || !render(u"not-started"_s, size, notStarted) || !render(u"no-widevine"_s, size, noWidevine)
            || !render(u"resumed"_s, size, resumed))
            return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    return runRenderTool(argc, argv, u"Renders the turntable screen in its main states into PNG files."_s, renderAll);
}
