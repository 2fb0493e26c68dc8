// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFixture.h"

#include "Await.h"
#include "TemporaryHome.h"

#include "artwork/ArtworkStore.h"
#include "model/Library.h"
#include "paint/FontRegistration.h"
#include "scenes/sleeveback/ChooserList.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/RecordChooser.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "controls/PillButton.h"
#include "scenes/turntable/TurntableScreen.h"
#include "spotify/SpotifyAPI.h"
#include "standin/StandinServer.h"

#include <QNetworkAccessManager>
#include <QTest>
#include "model/AtomicFile.h"

#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

// The chooser over the real library against the Spotify stand-in: pick a record, put it on.
TEST(ScreenEndToEnd, ChooserFetchesARecordFromTheStandInAndPlaysIt)
{
    // A plain TEST has no suite setup, so the bundled fonts are registered here before any widget
    // is built.
    fonts::registerBundledFonts();
    TemporaryHome home;
    DeckHarness deck;
    standin::StandinServer server{standin::Catalogue::generate({3, 1, 8})};
    server.listenOnLoopback();
    QNetworkAccessManager network;
    const QString token = server.accounts().issueTokens().access;
    SpotifyAPI api([token](bool) -> QCoro::Task<QString> { co_return token; }, server.urlFor(u"/v1/"_s), &network,
                   SystemClock::shared());
    {
        Library library(api, deck.clock);
        await(library.load());
        const QList<ShelfEntry> entries = library.entries();
        // At least two entries are needed so that entries[1] is a record other than the first.
        ASSERT_GE(entries.size(), 2);

        TurntableScreen screen(deck.turntable, library, deck.clock, *deck.artwork);
        screen.resize(1600, 1000);
        screen.show();
        screen.drawer().clickTab();
        // Rebuilt at once so the chooser can be found by findChild on the next line.
        screen.sleeveBack().rebuildNow();
        auto *chooser = screen.sleeveBack().findChild<RecordChooser *>(u"chooser"_s);
        ASSERT_TRUE(chooser);
        const int row = chooser->rowOf(entries[1].id());
        ASSERT_GE(row, 0);
        ChooserList &list = chooser->list();
        const QModelIndex index = list.model()->index(row, 0);
        QCoreApplication::processEvents();
        list.scrollTo(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
        // The wait polls the lambda for up to 15 s, and each poll advances the deck by 0.1 s so
        // the placement can progress.
        const bool placed = QTest::qWaitFor(
            [&] {
                deck.advance(0.1);
                return deck.turntable.record().has_value();
            },
            15000);
        ASSERT_TRUE(placed);
        EXPECT_EQ(deck.turntable.record()->id, entries[1].item.id);
        deck.advance(2);
        QCoreApplication::processEvents();
        // Two seconds after placing, the sleeve back is expected to show the record face.
        ASSERT_EQ(screen.sleeveBack().face(), sleeveback::Face::record);

        PillButton *putItOn = nullptr;
        // If several pills read "Put it on", the last one found is kept.
        for (auto *pill : screen.sleeveBack().findChildren<PillButton *>())
            if (pill->text() == u"Put it on"_s)
                putItOn = pill;
        ASSERT_TRUE(putItOn);
        putItOn->click();
        deck.advance(3);
        ASSERT_FALSE(deck.engine.plays.empty());
        const Record &record = *deck.turntable.record();
        QStringList side;
        for (const Track &track : record.sides[0].tracks)
            side << track.uri;
        // The last play request must carry side A's track URIs in their order on the side.
        EXPECT_EQ(deck.engine.plays.back().uris, side);
    }
    // The covers the screen asked for arrive before the test ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deck.artwork->isBusy(); }, 10'000));
    // Pending file writes are waited for here, before home is destroyed at the end of the test.
    fileWriterPool().waitForDone();
}
