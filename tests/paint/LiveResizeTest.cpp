// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/LiveResize.h"

#include "core/ManualClock.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velloran;

namespace {

// A scene that paints itself one colour and counts its resizes.
class Scene final : public QWidget {
public:
    using QWidget::QWidget;
    QColor colour = Qt::red;
    int resizes = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
    void resizeEvent(QResizeEvent *) override { ++resizes; }
};

// A window whose content is a scene under a live-resize cover, fitted as the rooms fit theirs.
struct Window {
    Window()
    {
        window.resize(400, 300);
        scene->setGeometry(window.rect());
        window.show();
        scene->resizes = 0;
    }

    // A step of the window's resize: taken by the cover, or the scene fitted at once.
    void resize(QSize size)
    {
        window.resize(size);
        if (!cover.step({scene, [this] { scene->setGeometry(window.rect()); }, [this] { return ready; }}))
            scene->setGeometry(window.rect());
    }

    QImage coverPixels()
    {
        QImage image(cover.size(), QImage::Format_RGB32);
        cover.render(&image);
        return image;
    }

    ManualClock clock;
    QWidget window;
    Scene *scene = new Scene(&window);
    LiveResize cover{clock, window};
    bool ready = true;
};

} // namespace

TEST(LiveResizeTest, StretchesTheLastFrameWhileTheSizeMovesAndFitsTheSceneOnceItIsStill)
{
    Window w;
    w.resize(QSize(420, 310));
    ASSERT_TRUE(w.cover.isCovering());
    EXPECT_TRUE(w.cover.isVisible());
    EXPECT_EQ(w.cover.geometry(), w.window.rect());
    // The scene keeps its size; the cover shows its frame over the whole window.
    EXPECT_EQ(w.scene->size(), QSize(400, 300));
    EXPECT_EQ(w.scene->resizes, 0);
    w.scene->colour = Qt::blue; // painted now, it would show blue
    const QImage shown = w.coverPixels();
    EXPECT_EQ(shown.size(), QSize(420, 310));
    for (const QPoint at : {QPoint(0, 0), QPoint(419, 309), QPoint(410, 150)})
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::red)) << at.x() << "," << at.y();

    // Steps closer together than the still time keep the scene as it is.
    for (int i = 0; i < 5; ++i) {
        w.clock.advanceSeconds(LiveResize::stillSeconds / 2);
        w.resize(QSize(430 + 10 * i, 320));
        w.cover.advanceFrame();
    }
    EXPECT_EQ(w.scene->resizes, 0);
    EXPECT_TRUE(w.cover.isCovering());

    // Still for a moment: the scene takes the new size, and the cover goes at once when its
    // drawings are in.
    w.clock.advanceSeconds(LiveResize::stillSeconds);
    w.cover.advanceFrame();
    EXPECT_EQ(w.scene->size(), QSize(470, 320));
    EXPECT_EQ(w.scene->resizes, 1);
    EXPECT_FALSE(w.cover.isCovering());
    EXPECT_FALSE(w.cover.isVisible());
    EXPECT_TRUE(w.cover.frame().isNull());
}

TEST(LiveResizeTest, StaysUntilTheFittedSceneHasItsDrawingsAndFitsAgainAfterAnotherStep)
{
    Window w;
    w.ready = false;
    w.resize(QSize(500, 400));
    w.clock.advanceSeconds(LiveResize::stillSeconds);
    w.cover.advanceFrame();
    EXPECT_TRUE(w.cover.fitted());
    EXPECT_EQ(w.scene->size(), QSize(500, 400));
    EXPECT_TRUE(w.cover.isCovering());

    // The size moves again before the drawings are in: the frame kept is still the one shown,
    // and the scene is fitted again once the size is still.
    w.resize(QSize(520, 410));
    EXPECT_FALSE(w.cover.fitted());
    EXPECT_EQ(w.coverPixels().pixelColor(510, 405), QColor(Qt::red));
    w.cover.advanceFrame();
    EXPECT_EQ(w.scene->size(), QSize(500, 400));
    w.clock.advanceSeconds(LiveResize::stillSeconds);
    w.cover.advanceFrame();
    EXPECT_EQ(w.scene->size(), QSize(520, 410));
    EXPECT_TRUE(w.cover.isCovering());

    w.ready = true;
    w.cover.advanceFrame();
    EXPECT_FALSE(w.cover.isCovering());
}

TEST(LiveResizeTest, LeavesSizesAloneThatItCannotCover)
{
    // A scene never shown has no frame to stretch; one that already has the size needs none.
    Window w;
    w.scene->hide();
    w.resize(QSize(450, 320));
    EXPECT_FALSE(w.cover.isCovering());
    EXPECT_EQ(w.scene->size(), QSize(450, 320));

    w.scene->show();
    w.scene->resizes = 0;
    EXPECT_FALSE(w.cover.step({w.scene, [] {}, [] { return true; }}));
    EXPECT_FALSE(w.cover.isCovering());

    // Cancelled (another scene comes), the cover goes and leaves the fitting to its caller.
    w.resize(QSize(470, 330));
    ASSERT_TRUE(w.cover.isCovering());
    w.cover.cancel();
    EXPECT_FALSE(w.cover.isCovering());
    EXPECT_EQ(w.scene->size(), QSize(450, 320));
}
