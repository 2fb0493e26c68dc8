// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/shelf/ShelfView.h"

#include "artwork/ArtworkStore.h"
#include "controls/SegmentedControl.h"
#include "scenes/browse/LibraryStatePlate.h"
#include "model/PlayHistory.h"
#include "paint/FocusRing.h"
#include "paint/TextScaleFollowing.h"
#include "paint/TimingCurves.h"
#include "model/LibraryAccess.h"
#include "scenes/shelf/ShelfAccessibility.h"
#include "controls/AccessibleParts.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

using shelf::WallLayout;

using shelf::spineRaise;

// Seconds for the cross fade between two walls and for the scroll bar's opening.
constexpr double crossFadeSeconds = 0.35;
constexpr double scrollBarSeconds = 0.18;
constexpr double controlsTop = 9;
constexpr double controlsTrailing = 14;
constexpr double controlsSpacing = 10;
// Each option carries its enum's raw value. selectionChanged hands that value back, and it is
// parsed again into the enum.
QList<SegmentedControl::Option> kindOptions()
{
    return {{u"All"_s, rawValue(ShelfKind::all)},
            {u"Albums"_s, rawValue(ShelfKind::album)},
            {u"Playlists"_s, rawValue(ShelfKind::playlist)}};
}

QList<SegmentedControl::Option> sortOptions()
{
    return {{u"Recent"_s, rawValue(ShelfSort::recent)},
            {u"Artist"_s, rawValue(ShelfSort::artist)},
            {u"Year"_s, rawValue(ShelfSort::year)},
            {u"Colour"_s, rawValue(ShelfSort::colour)}};
}

// Kept in the history's own order, which featuredEntries follows when it fills the ledge.
QList<LibraryItem> historyItems(const PlayHistory &history)
{
    QList<LibraryItem> items;
    items.reserve(history.entries().size());
    for (const PlayHistoryEntry &entry : history.entries())
        items.append(entry.item);
    return items;
}

QString toolTipText(const ShelfEntry &entry)
{
    return entry.title + u" \u2014 "_s + entry.artist;
}

} // namespace

ShelfView::ShelfView(SceneContext services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_kind(storedShelfKind(m_services.settings))
    , m_sort(storedShelfSort(m_services.settings))
    , m_places(m_services.settings, m_services.clock)
    , m_colours(m_services.store)
    , m_fade(m_frames, crossFadeSeconds, timing::easeInOut())
    , m_barOpening(m_frames, scrollBarSeconds, timing::easeInOut(), 0)
{
    // Attached before the first rebuild, so the parts see that rebuild's placesChanged like every
    // later one.
    attachShelfAccessibility(*this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt the widget paints every pixel it is asked to, so nothing is erased before
    // paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_kindControl = new SegmentedControl(SegmentLook::glassPlate(), kindOptions(), this);
    m_sortControl = new SegmentedControl(SegmentLook::glassPlate(), sortOptions(), this);
    m_kindControl->setAccessibleName(u"Records shown"_s);
    m_sortControl->setAccessibleName(u"Order"_s);
    // A new text scale changes the controls' size hints, so they are placed again and the drawings
    // follow the new size.
    fonts::onTextScaleChange(*this, [this] {
        placeControls();
        followSize();
        update();
    });
    // The stored selections are set before the connections below exist, so any signal they raise
    // reaches neither setKind nor setSort.
    m_kindControl->setSelection(rawValue(m_kind));
    m_sortControl->setSelection(rawValue(m_sort));
    connect(m_kindControl, &SegmentedControl::selectionChanged, this, [this](const QString &value) {
        // A value that does not parse is ignored.
        if (const auto kind = shelfKindFromRawValue(value))
            setKind(*kind);
    });
    connect(m_sortControl, &SegmentedControl::selectionChanged, this, [this](const QString &value) {
        if (const auto sort = shelfSortFromRawValue(value))
            setSort(*sort);
    });

    m_plate = new LibraryStatePlate(m_services.library, m_services.clock, this);

    connect(&m_services.library, &LibraryAccess::entriesChanged, this, [this] {
        rebuild();
        // Records that arrive are ordered by colour too.
        if (m_sort == ShelfSort::colour)
            startColourPass(shelf::ColourPass::Cause::arrival);
    });
    connect(&m_colourPass, &shelf::ColourPass::noteChanged, m_plate, &LibraryStatePlate::setSceneNote);
    connect(&m_colourPass, &shelf::ColourPass::reorder, this, &ShelfView::reorderByColour);
    connect(&m_services.history, &PlayHistory::entriesChanged, this, &ShelfView::rebuild);
    // A cover colour arriving only repaints. The shelves reorder by colour only when the colour
    // pass asks.
    connect(&m_colours, &shelf::CoverColours::arrived, this, qOverload<>(&QWidget::update));
    connect(&m_painter.drawings(), &shelf::WallDrawings::made, this, [this] {
        update();
        // The window may have moved on meanwhile.
        followSize();
    });

    // One art holder for each ledge place there can be. They are made once here and given new
    // entries at every rebuild.
    for (qsizetype i = 0; i < shelf::featuredLimit; ++i) {
        m_ledgeArt.push_back(std::make_unique<CoverArt>(340, m_services.store));
        connect(m_ledgeArt.back().get(), &CoverArt::changed, this, qOverload<>(&QWidget::update));
    }
    rebuild();
}

ShelfView::~ShelfView()
{
    // The place is written on the way out as well as on hide.
    m_places.write();
}


QString ShelfView::shelvesIdentity() const
{
    // For example "all-colour-3", with the kinds' and sorts' raw values. The value changes with
    // the kind, the sort, or each reorder by the colour pass.
    return rawValue(m_kind) + u'-' + rawValue(m_sort) + u'-' + QString::number(m_colourPass.count());
}

void ShelfView::setKind(ShelfKind kind)
{
    // The control is set even when nothing changes, so a call from outside the control keeps it in
    // step.
    m_kindControl->setSelection(rawValue(kind));
    if (kind == m_kind)
        return;
    endRestoring();
    // The fade's first frame is taken from the old wall, so it has to come before m_kind changes.
    // On the same grounds setSort calls it before m_sort changes.
    beginCrossFade();
    m_kind = kind;
    storeShelfKind(m_services.settings, kind);
    rebuildKeepingCurrent();
    Q_EMIT kindChanged(kind);
}

void ShelfView::setSort(ShelfSort sort)
{
    m_sortControl->setSelection(rawValue(sort));
    if (sort == m_sort)
        return;
    endRestoring();
    beginCrossFade();
    m_sort = sort;
    storeShelfSort(m_services.settings, sort);
    rebuildKeepingCurrent();
    // Starts the colour pass when the new sort is by colour and stops it otherwise.
    startColourPass();
    Q_EMIT sortChanged(sort);
}

void ShelfView::rebuild()
{
    // The current record's key is taken while the old lists still give it meaning. followedPlace
    // finds the same record again on the new wall.
    const std::optional<PlaceKey> current = keyOf(m_current);
    const ArtworkStore *store = &m_services.store;
    const KnownColour known = [store](const QUrl &url) { return store->knownColour(url); };
    m_lists = shelf::ShelfLists::build(m_services.library.entries(), m_kind, m_sort, known,
                                       historyItems(m_services.history));
    // Each ledge slot gets its featured entry, or none when fewer records are featured than there
    // are slots.
    for (qsizetype i = 0; i < qsizetype(m_ledgeArt.size()); ++i)
        m_ledgeArt[i]->setEntry(i < m_lists.featured.size() ? std::optional(m_lists.featured.at(i)) : std::nullopt);
    // Lifts and hovers are keyed by index, and the indices now name other records.
    m_spineLifts.clear();
    m_coverLifts.clear();
    m_hoveredSpine.reset();
    m_hoveredCover.reset();
    m_layout = WallLayout::make(width(), m_lists.featured.size(), m_lists.thickness);
    // Clamps the old scroll to the new content height.
    scrollTo(m_scroll);
    // The old index is dropped before placesChanged, so setCurrent compares against no place
    // rather than a stale one. Any found record then counts as a change and is repainted and
    // reported.
    m_current = -1;
    Q_EMIT placesChanged();
    setCurrent(followedPlace(current), Reveal::none);
    // A saved place, when it applies, overrides both the followed record and the scroll.
    restorePlace();
    keepPlace();
    update();
    Q_EMIT rebuilt();
}

void ShelfView::rebuildKeepingCurrent()
{
    // The current record stays where it stood on the screen when it was in view, and comes to
    // the middle when it was not.
    std::optional<double> screenTop;
    if (m_current >= 0) {
        const QRectF was = placeRect(m_current);
        // placeRect is in widget coordinates, so intersecting rect() means the record was at least
        // partly on screen.
        if (was.intersects(QRectF(rect())))
            screenTop = was.top();
    }
    rebuild();
    if (m_current < 0)
        return;
    if (screenTop)
        scrollTo(placeRect(m_current).top() + m_scroll - *screenTop);
    // Clamping at either end can stop the scroll short, so reveal still makes sure the record is
    // on screen.
    reveal(m_current, screenTop ? Reveal::nearest : Reveal::centred);
}

void ShelfView::relayout()
{
    const std::optional<PlaceKey> current = keyOf(m_current);
    const qsizetype covers = m_layout.covers.size();
    m_layout.setWidth(width(), m_lists.featured.size());
    scrollTo(m_scroll);
    // Spines' places come after the covers', so a different number of covers renumbers every
    // spine. That needs the same reset and signal as a rebuild.
    if (m_layout.covers.size() != covers) {
        m_current = -1;
        Q_EMIT placesChanged();
    }
    setCurrent(followedPlace(current), Reveal::none);
    restorePlace();
    keepPlace();
}

double ShelfView::maxScroll() const
{
    return std::max(0.0, m_layout.contentHeight - height());
}

void ShelfView::setScrollOffset(double offset)
{
    // Scrolling asked for from outside ends any restoring. Internal scrolls go straight to
    // scrollTo.
    endRestoring();
    scrollTo(offset);
}

void ShelfView::scrollTo(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxScroll());
    // An unchanged offset neither repaints nor records the place.
    if (clamped == m_scroll)
        return;
    m_scroll = clamped;
    update();
    keepPlace();
}

void ShelfView::restorePlace()
{
    if (const std::optional<shelf::KeptPlace::Found> found = m_places.restoredOn(m_lists, m_layout)) {
        setCurrent(found->current, Reveal::none);
        scrollTo(found->scroll);
    }
}

void ShelfView::beginCrossFade()
{
    // A hidden or empty widget has no frame to fade from, so the change simply shows at once.
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    m_fade.begin(renderFrame(devicePixelRatioF()));
}

QImage ShelfView::renderFrame(qreal dpr)
{
    // The image is sized in device pixels and drawn in points, through the same paintWall that
    // paints the screen.
    QImage frame(size() * dpr, QImage::Format_RGB32);
    frame.setDevicePixelRatio(dpr);
    QPainter p(&frame);
    paintWall(p, dpr, rect());
    return frame;
}

void ShelfView::startColourPass(shelf::ColourPass::Cause cause)
{
    if (m_sort == ShelfSort::colour)
        m_colourPass.start(m_services.library.entries(), cause);
    else
        m_colourPass.stop();
}

// The colour pass asks for this each time it reorders. The rebuild reads the colours known by now
// through the store, and the current record stays in place.
void ShelfView::reorderByColour()
{
    beginCrossFade();
    rebuildKeepingCurrent();
    Q_EMIT colourPassChanged(m_colourPass.count());
}

void ShelfView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The shelf takes the keys when it comes on screen, unless a record out over it has them.
    if (!m_pullOut)
        setFocus(Qt::OtherFocusReason);
    startColourPass();
}

void ShelfView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_places.write();
}

void ShelfView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    placeControls();
    // The pulled-out record always covers the whole view.
    if (m_pullOut)
        m_pullOut->setGeometry(rect());
    followSize();
}

void ShelfView::followSize()
{
    // Before the first frame there is nothing to stretch: that frame makes what it needs.
    if (m_drawnRatio)
        m_painter.drawings().follow(size(), std::min(m_kindControl->geometry().left(), m_sortControl->geometry().left()),
                                    m_layout.boardWidth(), *m_drawnRatio);
}

void ShelfView::setLeftClear(int x)
{
    if (x == m_leftClear)
        return;
    m_leftClear = x;
    placeControls();
}

void ShelfView::placeControls()
{
    // Worked example: width 800 gives a right edge of 786. A sort control 240 wide starts at 546,
    // and a kind control 180 wide would start at 786 − 240 − 10 − 180 = 356.
    const QSize sort = m_sortControl->sizeHint();
    const QSize kind = m_kindControl->sizeHint();
    const int right = width() - int(controlsTrailing);
    m_sortControl->setGeometry(right - sort.width(), int(controlsTop), sort.width(), sort.height());
    const int besideSort = right - sort.width() - int(controlsSpacing) - kind.width();
    // With large text in a narrow window the two no longer fit beside the window's own
    // controls: what is shown goes under the order.
    if (besideSort >= m_leftClear + int(controlsSpacing))
        m_kindControl->setGeometry(besideSort, int(controlsTop), kind.width(), kind.height());
    else
        m_kindControl->setGeometry(right - kind.width(), int(controlsTop) + sort.height() + int(controlsSpacing) / 2,
                                   kind.width(), kind.height());
}

// Pulling a record out.

void ShelfView::pull(const ShelfEntry &entry)
{
    // Only one record is out at a time.
    if (m_pullOut)
        return;
    const std::optional<PlaceKey> current = keyOf(m_current);
    // The same record can be both on the ledge and on the shelves. The one the keys are on is
    // pulled from first, then the shelves, then the ledge.
    if (current && entryAt(current->place) == entry) {
        pullPlace(current->place);
        return;
    }
    for (const bool onLedge : {false, true}) {
        const qsizetype place = shelf::placeOf(m_lists, m_layout, entry.item, onLedge);
        if (place >= 0 && entryAt(place) == entry) {
            pullPlace(place);
            return;
        }
    }
    // The record stands nowhere on this wall, so there is no place for the close to make current
    // again.
    m_pulledFrom.reset();
    pullEntry(entry);
}

void ShelfView::pullPlace(qsizetype place)
{
    if (m_pullOut || place < 0 || place >= places().count())
        return;
    endRestoring();
    setCurrent(place, Reveal::nearest);
    // Kept as a key rather than an index, so that close finds the record even after a rebuild has
    // renumbered the wall.
    m_pulledFrom = keyOf(place);
    pullEntry(entryAt(place));
}

void ShelfView::pullEntry(const ShelfEntry &entry)
{
    m_pulled = entry;
    hoverSpine(std::nullopt);
    hoverCover(std::nullopt);
    PullOut::Actions actions;
    actions.putOnTurntable = m_services.putOnTurntable;
    actions.close = [this] {
        m_pulled.reset();
        // The record put back is the current one, wherever the keys were meanwhile.
        if (m_pulledFrom)
            setCurrent(followedPlace(std::exchange(m_pulledFrom, std::nullopt)), Reveal::nearest);
        if (m_pullOut)
            m_pullOut->disappear();
    };
    m_pullOut = new PullOut(entry, m_services.library, m_services.clock, std::move(actions), m_services.store, this);
    m_pullOut->open();
}

// The current record.

std::optional<qsizetype> ShelfView::currentPlace() const
{
    return m_current < 0 ? std::nullopt : std::optional(m_current);
}

const ShelfEntry &ShelfView::entryAt(qsizetype place) const
{
    return shelf::entryAt(m_lists, m_layout, place);
}

QRectF ShelfView::placeRect(qsizetype place) const
{
    // placeShape is in content coordinates and includes any lift. Taking off the scroll gives
    // widget coordinates.
    return placeShape(place).boundingRect().translated(0, -m_scroll);
}

void ShelfView::setCurrentPlace(qsizetype place)
{
    endRestoring();
    // -1 clears the current record. With no places the range is -1 to -1, so any request clears
    // it.
    setCurrent(std::clamp<qsizetype>(place, -1, places().count() - 1), Reveal::nearest);
}

void ShelfView::moveCurrent(shelf::PlaceMove move)
{
    endRestoring();
    setCurrent(shelf::movedPlace(m_layout, m_current, move, shelf::rowsPerPage(height())), Reveal::nearest);
}

bool ShelfView::makeCurrent(const QString &recordId)
{
    const shelf::WallPlaces p = places();
    qsizetype place = -1;
    // Shelves are searched first. The ledge is searched only while no spine has matched, and only
    // over covers that fit the window.
    for (qsizetype i = 0; i < m_lists.shown.size() && place < 0; ++i)
        if (m_lists.shown.at(i).item.id == recordId)
            place = p.ofSpine(i);
    for (qsizetype i = 0; i < m_layout.covers.size() && place < 0; ++i)
        if (m_lists.featured.at(i).item.id == recordId)
            place = i;
    if (place < 0)
        return false;
    endRestoring();
    setCurrent(place, Reveal::centred);
    return true;
}

void ShelfView::setCurrent(qsizetype place, Reveal how)
{
    // reveal runs even when the place does not change, so asking for the current record again
    // scrolls back to it.
    if (place >= 0)
        reveal(place, how);
    if (place == m_current)
        return;
    // Both the old and the new place are repainted, so the ring leaves the one and appears on the
    // other.
    updatePlace(m_current);
    m_current = place;
    updatePlace(m_current);
    keepPlace();
    announceCurrent(false);
    Q_EMIT currentChanged(place);
}

void ShelfView::reveal(qsizetype place, Reveal how)
{
    if (how == Reveal::none)
        return;
    // The record with its ring: on the ledge the top of the wall with it, a spine with room to
    // rise and its board below.
    QRectF wanted = FocusRing::bounds(placeShape(place).boundingRect());
    // A record on the ledge brings the top of the wall with it, so its header shows.
    if (places().isOnLedge(place))
        wanted.setTop(0);
    else
        wanted.adjust(0, -spineRaise - 12, 0, WallLayout::boardThickness + 12);
    const double top = m_scroll;
    const double bottom = m_scroll + height();
    // Nothing scrolls when the wanted area is already wholly in view.
    if (wanted.top() >= top && wanted.bottom() <= bottom)
        return;
    // A wanted area taller than the view cannot fit, so it is centred. Otherwise the nearest edge
    // is brought in.
    if (how == Reveal::centred || wanted.height() > height())
        scrollTo(wanted.center().y() - height() / 2.0);
    else if (wanted.top() < top)
        scrollTo(wanted.top());
    else
        scrollTo(wanted.bottom() - height());
}

QPainterPath ShelfView::placeShape(qsizetype place) const
{
    QPainterPath shape;
    const shelf::WallPlaces p = places();
    if (place < 0 || place >= p.count())
        return shape;
    if (p.isOnLedge(place)) {
        const QRectF rect = m_layout.covers.at(place);
        // The tilt comes from the entry's spine thickness, so each cover leans the same way on
        // every run.
        const double tilt = shelf::ledgeTilt(shelf::spineThickness(m_lists.featured.at(place)));
        const QTransform transform =
            shelf::ledgeCoverTransform(rect, tilt, liftOf(m_coverLifts, place));
        shape.addPolygon(transform.map(QPolygonF(QRectF(QPointF(0, 0), rect.size()))));
        shape.closeSubpath();
        return shape;
    }
    const qsizetype spine = p.spineOf(place);
    // A spine rises by spineRaise times its lift.
    shape.addRect(p.rect(place).translated(0, -spineRaise * liftOf(m_spineLifts, spine)));
    return shape;
}

void ShelfView::updatePlace(qsizetype place)
{
    if (place >= 0 && place < places().count())
        update(FocusRing::bounds(placeRect(place)).toAlignedRect());
}

// Hover.

void ShelfView::setLift(Lifts &lifts, std::optional<qsizetype> &current, std::optional<qsizetype> index,
                        double response)
{
    if (current == index)
        return;
    if (current) {
        auto it = lifts.find(*current);
        if (it != lifts.end())
            it->second.setTarget(0);
    }
    current = index;
    if (index)
        lifts.try_emplace(*index, m_frames, response, 0.8).first->second.setTarget(1);
}

double ShelfView::liftOf(const Lifts &lifts, qsizetype index) const
{
    const auto it = lifts.find(index);
    return it == lifts.end() ? 0.0 : it->second.value();
}

bool ShelfView::isLifting(const Lifts &lifts, qsizetype index) const
{
    const auto it = lifts.find(index);
    return it != lifts.end() && it->second.isMoving();
}

void ShelfView::hoverSpine(std::optional<qsizetype> index)
{
    setLift(m_spineLifts, m_hoveredSpine, index, 0.3);
}

void ShelfView::hoverCover(std::optional<qsizetype> index)
{
    setLift(m_coverLifts, m_hoveredCover, index, 0.35);
}

std::optional<qsizetype> ShelfView::spineAt(QPointF point) const
{
    // While a record is pulled out, nothing on the wall can be hovered or hit.
    if (m_pullOut)
        return std::nullopt;
    // The point is turned from widget into content coordinates.
    return m_layout.spineAt(point + QPointF(0, m_scroll));
}

std::optional<qsizetype> ShelfView::coverAt(QPointF point) const
{
    if (m_pullOut)
        return std::nullopt;
    return m_layout.coverAt(point + QPointF(0, m_scroll));
}

QString ShelfView::toolTipAt(QPointF point) const
{
    // A spine index is an index into shown; a cover index is an index into featured.
    if (const auto spine = spineAt(point))
        return toolTipText(m_lists.shown.at(*spine));
    if (const auto cover = coverAt(point))
        return toolTipText(m_lists.featured.at(*cover));
    return {};
}

// The frame loop.

void ShelfView::advanceFrame()
{
    m_frames.next();
    // A spine or a cover back in its place is forgotten.
    for (Lifts *lifts : {&m_spineLifts, &m_coverLifts})
        std::erase_if(*lifts, [](const auto &lift) { return lift.second.target() == 0 && !lift.second.isMoving(); });
    update();
}

void ShelfView::settle()
{
    m_frames.settle();
    // settle brings every animation to rest, so every lift aimed at 0 can go at once.
    for (Lifts *lifts : {&m_spineLifts, &m_coverLifts})
        std::erase_if(*lifts, [](const auto &lift) { return lift.second.target() == 0; });
    update();
}

// Drawing.

qsizetype ShelfView::cachedBytes() const
{
    return m_painter.spines().cachedBytes();
}

void ShelfView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintWall(painter, devicePixelRatioF(), event->rect());
}

void ShelfView::paintWall(QPainter &painter, qreal dpr, const QRectF &exposed)
{
    // Remembered so followSize can size the drawings at the ratio last drawn.
    m_drawnRatio = dpr;
    std::optional<QPainterPath> ring;
    // The ring is drawn only while the shelf has the keys, matching the focused state reported to
    // screen readers.
    if (m_current >= 0 && hasFocus())
        ring = placeShape(m_current);
    const shelf::WallFrame frame{
        .size = size(),
        .clearRight = double(std::min(m_kindControl->geometry().left(), m_sortControl->geometry().left())),
        .lists = m_lists,
        .layout = m_layout,
        .scroll = m_scroll,
        .spineLift = [this](qsizetype i) { return liftOf(m_spineLifts, i); },
        .coverLift = [this](qsizetype i) { return liftOf(m_coverLifts, i); },
        .coverMoving = [this](qsizetype i) { return isLifting(m_coverLifts, i); },
        .coverImage = [this](qsizetype i, qreal ratio) -> const QImage & {
            // i is a cover index, and there are at least as many art slots as covers because the
            // slots number featuredLimit.
            return m_ledgeArt.at(i)->image(WallLayout::coverSide, ratio);
        },
        .focusRing = std::move(ring),
        .scrollBarOpening = scrollBarOpening(),
        .scrollBarGrabbed = m_barGrab.has_value(),
    };
    m_painter.paint(painter, frame, dpr, exposed);
    // The fade is painted over the new wall.
    m_fade.paint(painter, exposed, dpr);
}

shelf::WallScrollBar ShelfView::scrollBar() const
{
    return {QSizeF(size()), m_layout.contentHeight, m_scroll};
}

double ShelfView::scrollBarOpening() const
{
    return m_barOpening.value();
}

void ShelfView::openScrollBar(bool open)
{
    const double target = open ? 1 : 0;
    // Setting the same target again would restart nothing useful, so it is skipped.
    if (m_barOpening.target() == target)
        return;
    m_barOpening.setTarget(target);
}

double ShelfView::pageStep() const
{
    // With a height of 600 a page is 520. A very short view still steps at least 100.
    return std::max(100.0, height() - 80.0);
}

// Input.

void ShelfView::wheelEvent(QWheelEvent *event)
{
    if (m_pullOut)
        return;
    const QPoint pixels = event->pixelDelta();
    // Without pixel deltas, 120 units of angle make one notch of 96 points. For example, two
    // notches (240) scroll by 192.
    const double dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * 96;
    setScrollOffset(m_scroll - dy);
    const QPointF at = event->position();
    // The wall has moved under a still pointer, so the hover is worked out again.
    hoverSpine(spineAt(at));
    hoverCover(coverAt(at));
    event->accept();
}

void ShelfView::keyPressEvent(QKeyEvent *event)
{
    using shelf::PlaceMove;
    // Space is left to the window: it plays and pauses.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::optional<PlaceMove> move;
    switch (event->key()) {
    case Qt::Key_Left: move = PlaceMove::left; break;
    case Qt::Key_Right: move = PlaceMove::right; break;
    case Qt::Key_Up: move = PlaceMove::up; break;
    case Qt::Key_Down: move = PlaceMove::down; break;
    case Qt::Key_Home: move = PlaceMove::home; break;
    case Qt::Key_End: move = PlaceMove::end; break;
    case Qt::Key_PageUp: move = PlaceMove::pageUp; break;
    case Qt::Key_PageDown: move = PlaceMove::pageDown; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return or Enter pulls out the current record and does nothing when there is none.
        if (m_current >= 0)
            pullPlace(m_current);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    moveCurrent(*move);
}

void ShelfView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updatePlace(m_current);
    // Gaining the keys reads the current record out again even if it was read before.
    announceCurrent(true);
}

// A screen reader follows the current record while the shelf has the focus (and only then, so
// that going to a record from elsewhere leaves the reader where the user is). The same record
// found again after a rebuild is not read out again.
void ShelfView::announceCurrent(bool always)
{
    const std::optional<PlaceKey> key = keyOf(m_current);
    if (!key || !hasFocus())
        return;
    // A record is told apart by where it stands as well as what it is, so moving between its ledge
    // and shelf places is read out.
    std::pair<bool, LibraryItem> record{key->onLedge, key->item};
    if (!always && m_announced == record)
        return;
    m_announced = std::move(record);
    accessible::announceCurrent(*this);
}

void ShelfView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    updatePlace(m_current);
}

void ShelfView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_barGrab) {
        // m_barGrab holds the pointer's offset from the thumb's top, so the thumb keeps its grip
        // point while dragged.
        setScrollOffset(scrollBar().scrollForThumbTop(event->position().y() - *m_barGrab));
        return;
    }
    // Over the bar the spines and covers give up their hover, and the cursor is an arrow.
    const bool onBar = !m_pullOut && scrollBar().reaches(event->position());
    openScrollBar(onBar);
    if (onBar) {
        hoverSpine(std::nullopt);
        hoverCover(std::nullopt);
        setCursor(Qt::ArrowCursor);
        return;
    }
    const auto spine = spineAt(event->position());
    const auto cover = coverAt(event->position());
    hoverSpine(spine);
    hoverCover(cover);
    setCursor(spine || cover ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ShelfView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    using Part = shelf::WallScrollBar::Part;
    const shelf::WallScrollBar bar = scrollBar();
    switch (m_pullOut ? Part::none : bar.partAt(event->position())) {
    case Part::thumb:
        // The offset is taken from thumb(1), the thumb at its full opening.
        m_barGrab = event->position().y() - bar.thumb(1).top();
        openScrollBar(true);
        update();
        return;
    // A click above or below the thumb pages by pageStep.
    case Part::before: setScrollOffset(m_scroll - pageStep()); return;
    case Part::after: setScrollOffset(m_scroll + pageStep()); return;
    case Part::none: break;
    }
    // The hit under the press is kept, and a record is pulled on release only if the same one is
    // under the pointer then.
    m_pressedSpine = spineAt(event->position());
    m_pressedCover = coverAt(event->position());
}

void ShelfView::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed records are cleared on any release, whatever the button.
    const auto spine = std::exchange(m_pressedSpine, std::nullopt);
    const auto cover = std::exchange(m_pressedCover, std::nullopt);
    if (event->button() != Qt::LeftButton)
        return;
    if (std::exchange(m_barGrab, std::nullopt)) {
        // After a drag the bar stays open only while the pointer is still over it.
        openScrollBar(scrollBar().reaches(event->position()));
        update();
        return;
    }
    if (spine && spineAt(event->position()) == spine)
        pullPlace(places().ofSpine(*spine));
    else if (cover && coverAt(event->position()) == cover)
        pullPlace(*cover);
}

void ShelfView::leaveEvent(QEvent *)
{
    // During a thumb drag the pointer can leave the view, and the bar stays open.
    if (!m_barGrab)
        openScrollBar(false);
    hoverSpine(std::nullopt);
    hoverCover(std::nullopt);
}

bool ShelfView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        // With no record under the pointer, any tooltip showing is hidden. The event counts as
        // handled either way.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace velloran
