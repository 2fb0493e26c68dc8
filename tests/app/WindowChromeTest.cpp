// SPDX-License-Identifier: GPL-3.0-or-later
// The window's chrome over the room: the menu bar, an open menu and a tooltip take the
// scene's dark glass and stay legible. Rendered at two window sizes for a look.

#include "DesktopFontSize.h"
#include "TemporaryHome.h"
#include "TestArtworkStore.h"
#include "TestSettings.h"
#include "ScriptedAppModel.h"

#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "appmodel/AppModel.h"
#include "core/ManualClock.h"
#include "paint/FontRegistration.h"
#include "paint/Fonts.h"
#include "shell/GlassChrome.h"
#include "spotify/AuthorizationOpener.h"
#include "spotify/TokenStore.h"
#include "spotify/Tokens.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// Relative luminance of an sRGB colour. Each channel is linearised, by straight division below
// 0.04045 and by the 2.4 power curve above it, then weighted most towards green. White gives 1 and
// black 0, and a channel of 0.5 linearises to about 0.214.
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The commonest colour of a picture (its ground) and the contrast of its lightest pixels
// (its text) against it.
struct Look {
    QColor ground;
    double contrast = 0;
};

// Counts every pixel in a map keyed by its QRgb, and the most frequent value becomes the ground;
// ties go to the smallest QRgb because the map is ordered. The lightest pixel can be the ground
// itself, so a plain picture scores 1, while white text on black scores (1 + 0.05) / (0 + 0.05) =
// 21.
Look lookAt(const QImage &picture)
{
    std::map<QRgb, int> counts;
    double lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ++counts[pixel];
            lightest = std::max(lightest, luminance(QColor(pixel)));
        }
    const QColor ground(std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                            return a.second < b.second;
                        })->first);
    return {ground, (lightest + 0.05) / (luminance(ground) + 0.05)};
}

// Finds the tooltip by Qt's internal class name among the top-level widgets and returns the first
// visible one, or null while none is shown.
QWidget *visibleToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

TEST(WindowChrome, MenusMenuBarAndTooltipsAreDarkGlassAndLegible)
{
    TemporaryHome home;
    fonts::registerBundledFonts();
    // The chrome is applied before any window or menu exists, so each one takes it when it is
    // made.
    applyGlassChrome();

    ManualClock clock;
    TestSettings settings;
    QNetworkAccessManager network;
    MemoryTokenStore tokens;
    keepLogin(tokens, clock);
    NoBrowser opener;
    AppModel model(scriptedServices(clock, *settings, network, tokens, opener));
    TestArtworkStore artwork{clock};
    // Pictures go to a renders folder next to the test program's folder, made if it is missing.
    const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
    QDir().mkpath(folder);

    for (const QSize size : {QSize(1280, 820), QSize(820, 580)}) {
        SCOPED_TRACE(size.width());
        // A new window for each size, destroyed at the end of the loop, so the second size starts
        // from fresh chrome.
        const std::unique_ptr<MainWindow> window = makeMainWindow(model, *artwork);
        window->resize(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A short wait lets the window paint before anything is grabbed.
        QTest::qWait(50);

        QMenuBar *bar = window->menuBar();
        QAction *playbackTitle = nullptr;
        for (QAction *title : bar->actions())
            if (title->text() == u"&Playback"_s)
                playbackTitle = title;
        ASSERT_TRUE(playbackTitle);
        QMenu *playback = playbackTitle->menu();
        ASSERT_TRUE(playback);
        // Making the title active opens its menu; the wait fails the test if the menu never shows.
        bar->setActiveAction(playbackTitle);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playback->isVisible(); }, 3000));
        // Highlighting the second item puts a selected row into the menu's picture as well.
        playback->setActiveAction(playback->actions().at(1));
        QTest::qWait(50);
        const QImage barPicture = bar->grab().toImage();
        const QImage menuPicture = playback->grab().toImage();
        // Where the menu sits in window coordinates, kept for drawing it onto the window's picture
        // below.
        const QPoint menuAt = window->mapFromGlobal(playback->mapToGlobal(QPoint(0, 0)));

        const QPoint tipAt = window->mapToGlobal(QPoint(size.width() / 2, size.height() * 3 / 4));
        // A display time of 60 seconds keeps the tip up through the grab instead of letting it
        // expire.
        QToolTip::showText(tipAt, u"Power"_s, window.get(), {}, 60'000);
        ASSERT_TRUE(QTest::qWaitFor([] { return visibleToolTip() != nullptr; }, 3000));
        QPointer<QWidget> tip = visibleToolTip();
        const QImage tipPicture = tip->grab().toImage();
        const QPoint tipAtInWindow = window->mapFromGlobal(tip->mapToGlobal(QPoint(0, 0)));

        // Each part: a dark ground and text that stands out from it by 7:1 or more.
        for (const auto &[part, picture] : {std::pair{"menu bar", barPicture}, std::pair{"menu", menuPicture},
                                            std::pair{"tooltip", tipPicture}}) {
            const Look look = lookAt(picture);
            // A ground luminance under 0.03 counts as dark; the message prints the colour that was
            // found.
            EXPECT_LT(luminance(look.ground), 0.03) << part << ": " << look.ground.name().toStdString();
            EXPECT_GE(look.contrast, 7.0) << part;
        }

        // The window as the user sees it, popups included.
        QImage picture = window->grab().toImage();
        // The window's own grab leaves out the popups, so the menu and the tip are painted in at
        // their positions.
        QPainter painter(&picture);
        painter.drawImage(menuAt, menuPicture);
        painter.drawImage(tipAtInWindow, tipPicture);
        painter.end();
        EXPECT_TRUE(picture.save(folder + u"/window-chrome-%1x%2.png"_s.arg(size.width()).arg(size.height())));

        // Both popups are closed so that the next size opens them again from scratch.
        QToolTip::hideText();
        playback->hide();
    }
}

// A new application font (the desktop's changing) takes away the fonts set for the menus'
// classes; the menus and tooltips keep their family and grow with the rest of the text.
TEST(WindowChrome, MenusKeepTheirFontWhenTheDesktopsFontChanges)
{
    fonts::registerBundledFonts();
    applyGlassChrome();
    const QFont desktop = QApplication::font();
    // 18 points forces a change, and the second pass puts back the desktop's own size so later
    // tests see it unchanged.
    for (const qreal points : {18.0, desktop.pointSizeF()}) {
        SCOPED_TRACE(points);
        setDesktopFontSize(desktop, points);
        // The menus' expected font is the sans family at 13. It is compared by family and pixel
        // size, not by point size.
        const QFont expected = fonts::text(fonts::sans(), 13);
        QMenu menu;
        QMenuBar bar;
        for (QWidget *widget : {static_cast<QWidget *>(&menu), static_cast<QWidget *>(&bar)}) {
            // ensurePolished applies the style and class fonts before the font is read.
            widget->ensurePolished();
            EXPECT_EQ(widget->font().family(), expected.family());
            EXPECT_EQ(widget->font().pixelSize(), expected.pixelSize());
        }
        EXPECT_EQ(QToolTip::font().family(), expected.family());
    }
}
