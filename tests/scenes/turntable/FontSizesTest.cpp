// SPDX-License-Identifier: GPL-3.0-or-later
// The turntable's text follows the desktop's font size: larger on a larger desktop font, never
// smaller than the design, and the screen's overlays and the drawer make room for it.

#include "ScreenFixture.h"

#include "paint/FontRegistration.h"
#include "paint/Fonts.h"
#include "scenes/deck/HardwareLabel.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace velloran;
using namespace velloran::test;
using namespace Qt::StringLiterals;

namespace {

// The widgets that show words, in window points, visible ones only.
QList<QWidget *> wordsShown(QWidget &root)
{
    QList<QWidget *> shown;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        // A segmented control's segments are drawn by the control, which counts as one.
        if (widget->parentWidget() && widget->parentWidget()->inherits("velloran::SegmentedControl"))
            continue;
        const bool words = qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)
            || widget->inherits("velloran::WrappingLabel") || widget->inherits("velloran::FractionLabel")
            || widget->inherits("velloran::SegmentedControl");
        if (words && widget->isVisible() && !widget->visibleRegion().isEmpty())
            shown.append(widget);
    }
    return shown;
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

TEST(FontSizes, TheDrawerAndTheReadoutFollowTheDesktopsFontAndMakeRoom)
{
    fonts::registerBundledFonts();
    const QFont desktop = QApplication::font();
    struct Case {
        const char *name;
        qreal points; // 0: the default
        qreal scale;
        // The font changes once the screen is made and its drawer open.
        bool changedLater = false;
    };
    std::optional<int> tabAtDefault;
    for (const Case &c : {Case{"default", 0, 1.0}, Case{"14 pt", 14, 14.0 / 12}, Case{"18 pt", 18, 1.5},
                          Case{"18 pt later", 18, 1.5, true}}) {
        for (const QSize size : {QSize(1600, 1000), QSize(820, 560)}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()));
            QFont font = desktop;
            if (c.points > 0)
                font.setPointSizeF(c.points);
            QApplication::setFont(c.changedLater ? desktop : font);
            if (c.points == 0 && desktop.pointSizeF() > fonts::designPointSize)
                GTEST_SKIP() << "this desktop's own font is larger than the design's";

            DeckHarness deck;
            const Record record = sampleRecord(u"harbour"_s, u"Harbour Lights"_s);
            deck.library.add(record);
            TurntableScreen screen(deck.turntable, deck.library, deck.clock, *deck.artwork);
            screen.resize(size);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            deck.play(record);
            screen.drawer().clickTab();
            screen.settleDrawer();
            QCoreApplication::processEvents();
            if (c.changedLater) {
                QApplication::setFont(font);
                QCoreApplication::processEvents();
                screen.settleDrawer();
            }
            EXPECT_DOUBLE_EQ(fonts::textScale(), c.scale);

            // Kept to look at.
            const QString folder = QCoreApplication::applicationDirPath() + u"/../renders"_s;
            QDir().mkpath(folder);
            screen.grab().save(folder + u"/turntable-text-%1-%2x%3.png"_s.arg(QString::fromLatin1(c.name).replace(u' ', u'-'))
                                            .arg(size.width())
                                            .arg(size.height()));

            const QList<QWidget *> words = wordsShown(screen);
            ASSERT_FALSE(words.isEmpty());
            qreal smallest = 1e9;
            for (const QWidget *widget : words)
                smallest = std::min(smallest, qreal(QFontInfo(widget->font()).pixelSize()));
            // The smallest words: 11 design pixels (8 points at 96 dots an inch), made larger.
            EXPECT_GE(smallest, std::floor(11 * c.scale)) << "the smallest words";
            EXPECT_GE(smallest * 72 / 96, 8.0);

            // No two words over each other.
            for (qsizetype i = 0; i < words.size(); ++i) {
                for (qsizetype j = i + 1; j < words.size(); ++j) {
                    const QWidget *a = words[i];
                    const QWidget *b = words[j];
                    if (a->isAncestorOf(b) || b->isAncestorOf(a))
                        continue;
                    EXPECT_FALSE(inWindow(a).intersects(inWindow(b)))
                        << a->objectName().toStdString() << " " << a->metaObject()->className() << " over "
                        << b->objectName().toStdString() << " " << b->metaObject()->className();
                }
            }
            // The drawer's tab (hidden while the drawer is open) makes room for its word.
            const auto *tab = screen.findChild<DrawerTab *>();
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->size(), tab->sizeHint());
            if (c.points == 0) {
                tabAtDefault = tab->height();
            } else if (tabAtDefault && c.points == 18) {
                EXPECT_GT(tab->height(), *tabAtDefault);
            }
            // Each word has the height its font needs.
            for (const QWidget *widget : words)
                EXPECT_GE(widget->height(), QFontMetrics(widget->font()).ascent()) << widget->metaObject()->className();
        }
    }
    QApplication::setFont(desktop);
}

TEST(FontSizes, TheDecksSmallestWordsAreEightPointsInAWindowOfTheDefaultSizeOrLarger)
{
    // The deck is a drawing that scales with the window; its engraved words are its smallest.
    for (const QSize size : {QSize(1600, 1000), QSize(1920, 1080), QSize(1280, 1300), QSize(2560, 1600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const double shownPixels = StageFit::fit(size).scale * HardwareLabelRenderer::font().pixelSize();
        EXPECT_GE(shownPixels * 72 / 96, 8.0);
    }
}
