// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/TurntableScreen.h"

#include "core/ConnectEach.h"
#include "model/LibraryAdapter.h"
#include "paint/SoftShadow.h"
#include "paint/TextScaleFollowing.h"
#include "playback/SoundOutputs.h"
#include "playback/Turntable.h"
#include "scenes/sleeveback/Drawer.h"
#include "scenes/sleeveback/SleeveBack.h"
#include "scenes/turntable/OutputPlate.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableAccessibility.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// The invisible strip along the right edge that opens the drawer when the pointer reaches it.
class HoverStrip : public QWidget {
public:
    HoverStrip(Drawer &drawer, QWidget *parent)
        : QWidget(parent)
        , m_drawer(drawer)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
        setObjectName(u"hover-strip"_s);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        m_drawer.hoverEdge();
    }
    void paintEvent(QPaintEvent *) override {}

private:
    Drawer &m_drawer;
};

// The drawer: the sleeve back in its padding, over the glass's soft shadow. Entering and
// leaving it hold and release the drawer.
class DrawerPanel : public QWidget {
public:
    DrawerPanel(Drawer &drawer, QWidget *parent)
        : QWidget(parent)
        , m_drawer(drawer)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        m_drawer.enterPanel();
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        m_drawer.leavePanel();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const qreal dpr = devicePixelRatioF();
        const QRectF glass = QRectF(rect()).adjusted(TurntableScreen::drawerPadding, TurntableScreen::drawerPadding,
                                                    -TurntableScreen::drawerPadding, -TurntableScreen::drawerPadding);
        if (m_shadow.isNull() || m_shadowSize != glass.size() || m_shadowDpr != dpr) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), glass.size()), 20, 20);
            m_shadow = softShadow(shape, 30, QColor(0, 0, 0, qRound(255 * 0.35)), {0, 30}, dpr);
            m_shadowSize = glass.size();
            m_shadowDpr = dpr;
        }
        m_shadow.draw(p, glass.topLeft());
    }

private:
    Drawer &m_drawer;
    Sprite m_shadow;
    QSizeF m_shadowSize;
    qreal m_shadowDpr = 0;
};

} // namespace

TurntableScreen::TurntableScreen(Turntable &turntable, Library &library, Clock &clock, ArtworkStore &store,
                                 QWidget *parent)
    : TurntableScreen(turntable, *new LibraryAdapter(library), clock, store, parent)
{
    // The adapter made for this screen goes with it, after the views that read it.
    m_library.setParent(this);
}

TurntableScreen::TurntableScreen(Turntable &turntable, LibraryAccess &library, Clock &clock, ArtworkStore &store,
                                 QWidget *parent)
    : QWidget(parent)
    , m_turntable(turntable)
    , m_library(library)
    , m_clock(clock)
    , m_stage(new TabletopStage(turntable, library, clock, store, this))
    , m_readout(new Readout(turntable, clock, this))
    , m_tab(new DrawerTab(store, this))
    , m_drawer(new Drawer(clock, this))
{
    attachScreenAccessibility(*this);
    m_strip = new HoverStrip(*m_drawer, this);
    m_panel = new DrawerPanel(*m_drawer, this);
    m_panel->setAccessibleName(u"Drawer"_s);
    m_sleeveBack = new SleeveBack(turntable, library, store, m_panel, false);
    // The focus given to the screen goes to the deck's first control. The drawer's tab comes
    // just before the deck in the order of Tab, so that Shift+Tab from there reaches the records.
    setFocusProxy(m_stage);
    setTabOrder(m_tab, m_stage);

    connect(m_stage, &TabletopStage::tapped, m_drawer, &Drawer::tapStage);
    connect(m_tab, &DrawerTab::clicked, m_drawer, &Drawer::clickTab);
    connect(m_sleeveBack, &SleeveBack::closeRequested, m_drawer, &Drawer::close);
    connect(m_sleeveBack, &SleeveBack::pinnedChanged, m_drawer, &Drawer::setPinned);
    connect(m_drawer, &Drawer::pinnedChanged, m_sleeveBack, &SleeveBack::setPinned);
    connect(m_drawer, &Drawer::openChanged, this, &TurntableScreen::followDrawer);
    connect(&m_turntable, &Turntable::placeChanged, m_drawer, [this](Turntable::Place place) {
        if (place == Turntable::Place::platter)
            m_drawer->discLanded();
    });
    const auto followRecord = [this] {
        const std::optional<Record> &record = m_turntable.record();
        m_tab->setArtworkURL(record ? record->artworkURL : std::nullopt);
    };
    connect(&m_turntable, &Turntable::recordChanged, this, followRecord);
    followRecord();
    connect(m_readout, &Readout::shownChanged, this, &TurntableScreen::layoutOverlays);
    // The pill follows its line at every change: a longer time, a new title.
    connect(m_readout, &Readout::sizeHintChanged, this, &TurntableScreen::placeReadout);

    m_shift.snapTo(drawerWidth() + 40);
    followDrawer(false);
    // The readout's line and the drawer's tab grow with the desktop's font.
    fonts::onTextScaleChange(*this, [this] {
        layoutOverlays();
        m_readout->update();
        m_tab->update();
    });
}

TurntableScreen::~TurntableScreen() = default;

int TurntableScreen::drawerWidth() const
{
    return std::max(0, std::min(width() - 24, drawerMaxWidth));
}

void TurntableScreen::followDrawer(bool open)
{
    // The keyboard follows the drawer: from the tab into the panel, and back to the tab when
    // the panel it was in closes.
    const bool tabFocused = m_tab->hasFocus();
    const QWidget *focused = focusWidget();
    const bool panelFocused = focused && m_panel->isAncestorOf(focused);
    m_sleeveBack->setOpen(open);
    m_shift.setTarget(open ? 0 : drawerWidth() + 40);
    m_drawerFrames.startFromNow();
    m_panel->setVisible(true);
    // The tab is hidden only once the keyboard has left it, so that the focus goes straight
    // where it is sent and not through the next control on the way.
    if (open) {
        if (tabFocused)
            m_sleeveBack->focusStart();
        m_tab->hide();
    } else {
        m_tab->show();
        if (panelFocused)
            m_tab->setFocus(Qt::ShortcutFocusReason);
    }
}

void TurntableScreen::stepDrawer()
{
    m_drawerFrames.next();
    if (!m_shift.isMoving()) {
        m_shift.snapTo(m_shift.target());
        m_drawerFrames.stop();
    }
    layoutOverlays();
}

void TurntableScreen::settleDrawer()
{
    m_drawerFrames.settle();
    layoutOverlays();
}

void TurntableScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_drawer->isOpen())
        m_shift.snapTo(drawerWidth() + 40);
    layoutOverlays();
}

bool TurntableScreen::focusNextPrevChild(bool next)
{
    // The drawer's tab and the deck are neighbours whatever else the window's order of Tab
    // holds: Shift+Tab from the deck's first control reaches the tab, Tab from the tab the deck.
    if (!next && m_stage->hasFocus() && m_tab->isVisible()) {
        m_tab->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (next && m_tab->hasFocus()) {
        m_stage->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TurntableScreen::keepReadoutClearOf(QRect area)
{
    if (area == m_readoutKeepsClearOf)
        return;
    m_readoutKeepsClearOf = area;
    placeReadout();
}

void TurntableScreen::showOutputs(SoundOutputs &outputs)
{
    if (m_plate)
        return;
    m_plate = new OutputPlate(outputs, this);
    m_stage->setOutputs(&outputs);
    m_plate->show();
    // After the readout in the order of Tab, before the drawer's tab.
    setTabOrder(m_readout, m_plate);
    setTabOrder(m_plate, m_tab);
    connectEach(&outputs, this, &TurntableScreen::placeReadout, &SoundOutputs::chosenChanged,
                &SoundOutputs::noticeChanged, &SoundOutputs::soundWentToChanged);
    placeReadout();
}

void TurntableScreen::placeReadout()
{
    constexpr int edge = 12;
    constexpr int gap = 12;
    const QSize readout = m_readout->sizeHint();
    const int readoutWidth = std::min(readout.width(), std::max(0, width() - 2 * edge));
    QRect pill((width() - readoutWidth) / 2, 10, readoutWidth, readout.height());
    const QRect clear = m_readoutKeepsClearOf.adjusted(-gap, 0, gap, 0);
    if (!m_readoutKeepsClearOf.isEmpty() && pill.intersects(clear)) {
        // Right of what it keeps clear of, and narrower if the window asks: its line is then cut
        // at its end, as when it is at its widest.
        pill.moveLeft(clear.right() + 1);
        pill.setRight(std::min(pill.right(), width() - edge - 1));
    }
    pill.setHeight(m_readout->heightForWidth(pill.width()));
    m_readout->setGeometry(pill);
    if (m_plate) {
        // Centred under the pill's place, whether or not a record shows the pill.
        const QSize plate = m_plate->sizeHint();
        const int plateWidth = std::min(plate.width(), std::max(0, width() - 2 * edge));
        const int left = std::clamp(pill.center().x() - plateWidth / 2, edge, std::max(edge, width() - edge - plateWidth));
        m_plate->setGeometry(left, pill.bottom() + 7, plateWidth, plate.height());
    }
}

void TurntableScreen::layoutOverlays()
{
    const int w = width();
    const int h = height();
    m_stage->setGeometry(0, 0, w, h);

    placeReadout();

    const QSize tab = m_tab->sizeHint();
    m_tab->setGeometry(w - tab.width(), (h - tab.height()) / 2, tab.width(), tab.height());
    m_strip->setGeometry(w - hoverStripWidth, 0, hoverStripWidth, h);

    const int drawer = drawerWidth();
    const int panelWidth = drawer + 2 * drawerPadding;
    const int shift = int(std::lround(m_shift.value()));
    m_panel->setGeometry(w - panelWidth + shift, 0, panelWidth, h);
    m_sleeveBack->setGeometry(drawerPadding, drawerPadding, drawer, std::max(0, h - 2 * drawerPadding));
    // Fully out of sight, the drawer takes no pointer and costs no painting.
    // An open drawer stays shown from its first frame, before it has moved in: hiding it would
    // send the keyboard inside it elsewhere.
    m_panel->setVisible(m_drawer->isOpen() || shift < drawer + 2 * drawerPadding);
    m_readout->raise();
    m_strip->raise();
    m_tab->raise();
    m_panel->raise();
}

} // namespace velloran
