// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/crate/CratesView.h"

#include "artwork/ArtworkLoader.h"
#include "artwork/CoverPainting.h"
#include "controls/PillButton.h"
#include "controls/SegmentedControl.h"
#include "scenes/browse/LibraryStatePlate.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"
#include "paint/Palette.h"
#include "paint/FocusRing.h"
#include "scenes/crate/CrateAccessibility.h"
#include "controls/AccessibleParts.h"
#include "scenes/crate/CrateDrawing.h"
#include "scenes/crate/CratePlace.h"
#include "scenes/crate/ScrollWheel.h"
#include "model/LibraryAccess.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace velloran {

using namespace Qt::StringLiterals;
using crate::CardPose;
using crate::CrateItem;

namespace {

constexpr double titleSize = 28;
constexpr double lineSize = 13;
// The gap between the caption's text and the pull button; there is none when the button is hidden.
constexpr double captionSpacing = 16;

QFont titleFont()
{
    return fonts::text(fonts::serif(), titleSize);
}

QFont lineFont()
{
    return fonts::text(fonts::sans(), lineSize);
}

// Option values are the kinds' raw values, mapped back through shelfKindFromRawValue when the
// selection changes.
QList<SegmentedControl::Option> kindOptions()
{
    return {{u"All"_s, rawValue(ShelfKind::all)},
            {u"Albums"_s, rawValue(ShelfKind::album)},
            {u"Playlists"_s, rawValue(ShelfKind::playlist)}};
}

} // namespace

CratesView::CratesView(SceneContext services, QWidget *parent)
    : QWidget(parent)
    , m_library(services.library)
    , m_clock(services.clock)
    , m_settings(services.settings)
    , m_putOnTurntable(std::move(services.putOnTurntable))
    , m_store(services.store)
    , m_kind(storedShelfKind(m_settings))
    , m_pullButton(new PillButton(u"Pull it out"_s, true, this))
    , m_kindControl(new SegmentedControl(SegmentLook::glassPlate(), kindOptions(), this))
    , m_painter([this](const QString &identity) -> std::optional<QImage> {
        // The painter asks for a card's artwork by item identity. Only cards with a live loader,
        // which syncLoaders keeps for drawn records with artwork, give an image.
        if (const ArtworkLoader *loader = m_loaders.value(identity))
            return loader->image();
        return std::nullopt;
    })
{
    m_kindControl->setAccessibleName(u"Records shown"_s);
    m_kindControl->setSelection(rawValue(m_kind));
    // A room finished on the drawing thread may be for a size the view has since left, because
    // follow ignores sizes while one is being made; following again asks for the current size.
    connect(&m_painter.room(), &crate::CrateRoomDrawing::made, this, [this] {
        update();
        // The view may have moved on meanwhile.
        followSize();
    });
    connect(m_kindControl, &SegmentedControl::selectionChanged, this, [this](const QString &value) {
        if (const std::optional<ShelfKind> kind = shelfKindFromRawValue(value))
            setKind(*kind);
    });
    attachCrateAccessibility(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The button acts only while a record, not a divider, is current.
    connect(m_pullButton, &QAbstractButton::clicked, this, [this] {
        if (m_current >= 0 && m_current < m_items.size() && !m_items[m_current].isDivider())
            pull(m_items[m_current].entry);
    });
    new LibraryStatePlate(m_library, m_clock, this);
    fonts::onTextScaleChange(*this, [this] {
        layoutOverlays();
        update();
    });
    connect(&m_library, &LibraryAccess::entriesChanged, this, [this] { rebuild(); });
    // The geometry is fitted before the first rebuild, since setCurrent lays out the caption and
    // cards from it.
    m_geometry = crate::CrateGeometry::fit(size());
    rebuild();
}

CratesView::~CratesView() = default;

// The list and the current card.

void CratesView::rebuild()
{
    // The current item is copied before the list is replaced, so it can be found again in the new
    // list.
    const std::optional<CrateItem> was
        = m_current >= 0 && m_current < m_items.size() ? std::optional(m_items[m_current]) : std::nullopt;
    m_items = crate::crateItems(m_library.entries(), m_kind);
    ++m_itemsGeneration;
    qsizetype current = m_current;
    // The same card stays current when the library or the kind shown changes around it; a
    // crate that had none (new, or empty until now) opens where the last one was left.
    if (was)
        current = crate::keptCurrent(m_items, *was);
    else if (const std::optional<qsizetype> stored = indexOf(crate::storedPlace(m_settings)))
        current = *stored;
    // Whatever index was chosen, it is kept inside the list and off the leading divider.
    current = crate::currentOnAppearing(m_items.size(), current);
    // Setting -1 first makes setCurrent run in full even when the index is unchanged, because the
    // new list may hold a different item there and the counter, caption and loaders must follow
    // it.
    m_current = -1;
    setCurrent(current, false);
}

// Matches records only, by their library item; nothing when `item` is empty or not in the list.
std::optional<qsizetype> CratesView::indexOf(const std::optional<LibraryItem> &item) const
{
    if (item)
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (!m_items[i].isDivider() && m_items[i].entry.item == *item)
                return i;
    return std::nullopt;
}

void CratesView::setCurrent(qsizetype index, bool animate)
{
    // Calling again with the same index does nothing; rebuild gets round this by clearing
    // m_current first.
    if (index == m_current)
        return;
    if (animate) {
        // Poses are taken as the cards are shown now, including mid-flight, so a step started
        // during another continues from where the cards are rather than jumping back to their rest
        // places.
        QHash<qsizetype, CardPose> from;
        for (const qsizetype i : drawnCards())
            from.insert(i, displayedPose(i));
        m_from = std::move(from);
        m_previous = m_current;
        m_progress.snapTo(0);
        m_progress.setTarget(1);
    } else {
        // Without animation there is nothing to blend: previous equals the new index and progress
        // is at its end, so displayedPose gives the rest poses at once.
        m_from.clear();
        m_previous = index;
        m_progress.snapTo(1);
    }
    m_current = index;
    // Counted once per card, not at every frame: a section may hold thousands of records.
    m_counter = crate::counterText(m_items, m_current);
    // Only a record is remembered as the place; resting on a divider keeps the last stored record.
    if (m_current >= 0 && m_current < m_items.size() && !m_items[m_current].isDivider())
        crate::storePlace(m_settings, m_items[m_current].entry.item);
    // Loaders follow the new set of drawn cards, which depends on the m_current set just above.
    syncLoaders();
    updateCaption();
    // The cards and the front board's counter; the caption asks for its own row.
    updateCards();
    announceCurrent();
    Q_EMIT currentChanged(m_current);
}

void CratesView::announceCurrent()
{
    accessible::announceCurrent(*this);
}

void CratesView::go(qsizetype index)
{
    if (m_items.isEmpty())
        return;
    // goTo skips dividers and keeps the crate at its first record when going back would land on
    // the leading divider.
    setCurrent(crate::goTo(m_items, m_current, index), true);
}

bool CratesView::makeCurrent(const QString &recordId)
{
    // The first record whose library item has this id becomes current, with animation; the result
    // is false, and nothing changes, when no record has it.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].isDivider() && m_items[i].entry.item.id == recordId) {
            setCurrent(i, true);
            return true;
        }
    }
    return false;
}

void CratesView::pullItem(qsizetype index)
{
    // Ignored when out of range, on a divider, or while a record is already pulled out.
    if (index < 0 || index >= m_items.size() || m_items[index].isDivider() || m_pulled)
        return;
    setCurrent(index, true);
    pull(m_items[index].entry);
}

void CratesView::showItem(qsizetype index)
{
    // Jumps without animation; an index outside the list is ignored.
    if (index >= 0 && index < m_items.size())
        setCurrent(index, false);
}

void CratesView::step(double value)
{
    // Only the sign of the wheel's value counts: each call moves one item, and nothing moves while
    // a record is pulled out.
    if (m_pulled || m_items.isEmpty())
        return;
    go(m_current + (value > 0 ? 1 : -1));
}

void CratesView::setKind(ShelfKind kind)
{
    // The setting and the control are written even when the kind is unchanged, so both agree with
    // a kind chosen elsewhere.
    storeShelfKind(m_settings, kind);
    m_kindControl->setSelection(rawValue(kind));
    if (kind == m_kind)
        return;
    m_kind = kind;
    // The current record stays in view where the new kind shows it.
    rebuild();
    Q_EMIT kindChanged(kind);
}

CardPose CratesView::displayedPose(qsizetype index) const
{
    // At rest a card stands at the place for its offset from current. While moving, it blends
    // toward that target by the progress value, starting from the snapshot taken when the step
    // began, or from its place relative to the previous current for a card not in the snapshot.
    // Example: a step from 5 to 6 moves card 7 from the offset-2 place toward the offset-1 place.
    const CardPose target = CardPose::at(index - m_current);
    if (!m_progress.isMoving())
        return target;
    const auto found = m_from.constFind(index);
    const CardPose from = found != m_from.cend() ? *found : CardPose::at(index - m_previous);
    return CardPose::mix(from, target, m_progress.value());
}

std::optional<QRectF> CratesView::cardBounds(qsizetype index) const
{
    // Nothing for a card that is not drawn or has faded past invisibleOpacity; otherwise the
    // bounds of the card's projected quad.
    if (index < 0 || index >= m_items.size() || !drawnCards().contains(index))
        return std::nullopt;
    const CardPose pose = displayedPose(index);
    if (pose.opacity <= crate::invisibleOpacity)
        return std::nullopt;
    return m_geometry.cardQuad(pose).boundingRect();
}

QList<qsizetype> CratesView::drawnCards() const
{
    QList<qsizetype> cards;
    const qsizetype count = m_items.size();
    // Adds the built range of offsets around a centre, cut to the list's ends.
    const auto addAround = [&](qsizetype centre) {
        for (qsizetype i = std::max<qsizetype>(0, centre + crate::firstBuiltOffset);
             i <= std::min(count - 1, centre + crate::lastBuiltOffset); ++i)
            cards.append(i);
    };
    addAround(m_current);
    // During a step, the cards around both the old and the new current are drawn, plus any card in
    // the pose snapshot; snapshot keys outside the list are skipped.
    if (m_progress.isMoving()) {
        // Cards leaving the built range move out to their places before they go.
        addAround(m_previous);
        for (auto it = m_from.cbegin(); it != m_from.cend(); ++it)
            if (it.key() >= 0 && it.key() < count)
                cards.append(it.key());
    }
    // Sorted and without duplicates, since the ranges overlap.
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    return cards;
}

// Pulling a record out.

void CratesView::pull(const ShelfEntry &entry)
{
    // A second pull is refused while a record is pulled out or while the previous overlay still
    // exists.
    if (m_pulled || m_pullOut)
        return;
    m_pulled = entry;
    PullOut::Actions actions;
    actions.putOnTurntable = m_putOnTurntable;
    // The overlay may call close after the view is gone; the guard makes that call do nothing.
    actions.close = [self = QPointer<CratesView>(this)] {
        if (self)
            self->closePullOut();
    };
    m_pullOut = new PullOut(entry, m_library, m_clock, std::move(actions), m_store, this);
    // The overlay covers the whole view; layoutOverlays keeps it that way on resizes.
    m_pullOut->setGeometry(rect());
    m_pullOut->open();
    Q_EMIT pulledChanged();
}

void CratesView::closePullOut()
{
    // There is nothing to close unless a record is pulled out. The overlay is told to disappear,
    // and focus returns to the crate only if the crate is on screen.
    if (!m_pulled)
        return;
    m_pulled.reset();
    if (m_pullOut)
        m_pullOut->disappear();
    if (isVisible())
        setFocus();
    Q_EMIT pulledChanged();
}

// The frame loop.

void CratesView::advanceFrame()
{
    // Read before the frames advance, so the frame that ends a step still repaints the cards.
    const bool moving = m_progress.isMoving();
    m_frames.next();
    if (moving)
        updateCards();

    // Once the step has ended, the snapshot is dropped and the loaders shrink to the cards around
    // the current one.
    if (!m_progress.isMoving()) {
        m_progress.snapTo(1);
        m_from.clear();
        syncLoaders();
        // Drawn again still, smoothly sampled.
        updateCards();
    }
}

QRect CratesView::cardsFootprint() const
{
    // Dividers are drawn with a shadow reaching past their face, so their rectangle is grown by
    // that reach on every side before it is projected.
    const QRectF face(0, 0, m_geometry.card, m_geometry.card);
    const double reach = crate::dividerShadowReach;
    const QRectF shadowed = face.adjusted(-reach, -reach, reach, reach);
    QRectF footprint;
    for (const qsizetype i : drawnCards()) {
        const CardPose pose = displayedPose(i);
        if (pose.opacity > crate::invisibleOpacity)
            footprint |= m_geometry.cardTransform(pose).mapRect(m_items[i].isDivider() ? shadowed : face);
    }
    // A point more for the antialiased edges.
    return (footprint.adjusted(-1, -1, 1, 1) | focusRingBounds()).toAlignedRect();
}

QRectF CratesView::focusRingBounds() const
{
    if (!hasFocus())
        return {};
    const std::optional<QRectF> card = cardBounds(m_current);
    return card ? FocusRing::bounds(*card) : QRectF();
}

void CratesView::updateCards()
{
    const QRect footprint = cardsFootprint();
    // The stack area, the last footprint and the new one are repainted together, so cards that
    // swell past the stack are cleared where they were and drawn where they now are; the new
    // footprint is then kept for the next call.
    update(QRegion(m_geometry.stackArea().toAlignedRect()) + m_footprint + footprint);
    m_footprint = footprint;
}

void CratesView::settle()
{
    // Finishes any motion at once: without the snapshot, the frame that follows draws the cards at
    // rest, and then the whole view is repainted.
    m_frames.settle();
    m_from.clear();
    advanceFrame();
    update();
}

// Artwork for the cards in the crate.

void CratesView::syncLoaders()
{
    // One loader per drawn record with an artwork address, keyed by identity; a record already
    // loading keeps its loader.
    QSet<QString> wanted;
    for (const qsizetype i : drawnCards()) {
        const CrateItem &item = m_items[i];
        if (item.isDivider() || !item.entry.artworkURL)
            continue;
        const QString id = item.identity();
        wanted.insert(id);
        if (m_loaders.contains(id))
            continue;
        auto *loader = new ArtworkLoader(m_store, this);
        // Any image change repaints the whole view.
        connect(loader, &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
        loader->setSource(item.entry.artworkURL, cover::artworkPixels(item.entry.item.kind, coverPixels));
        loader->activate();
        m_loaders.insert(id, loader);
    }
    // Loaders for cards no longer drawn are removed from the map and deleted later, through the
    // event loop.
    for (auto it = m_loaders.begin(); it != m_loaders.end();) {
        if (wanted.contains(it.key())) {
            ++it;
        } else {
            it.value()->deleteLater();
            it = m_loaders.erase(it);
        }
    }
}

// Drawing.

void CratesView::paintCaption(QPainter &painter)
{
    // Nothing is drawn until updateCaption has set a title.
    if (m_captionTitle.isEmpty())
        return;
    const QFont title = titleFont();
    const QFont line = lineFont();
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF lineMetrics(line);
    const double width = m_captionRect.width();
    painter.setFont(title);
    painter.setPen(crate::colours::title);
    const double titleHeight = titleMetrics.height();
    painter.drawText(QRectF(m_captionRect.left(), m_captionRect.top(), width + 2, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(m_captionTitle, Qt::ElideRight, width));
    painter.setFont(line);
    painter.setPen(crate::colours::caption);
    // The line sits two points under the title, the same spacing updateCaption counts in the
    // caption's height.
    painter.drawText(QRectF(m_captionRect.left(), m_captionRect.top() + titleHeight + 2, width + 2,
                            lineMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, lineMetrics.elidedText(m_captionLine, Qt::ElideRight, width));
}

void CratesView::paintCrate(QPainter &painter, qreal dpr, QRectF exposed)
{
    // An empty exposed rectangle stands for the whole view.
    if (exposed.isEmpty())
        exposed = rect();
    // The ratio last painted at is the one followSize asks the room for after a resize.
    m_drawnRatio = dpr;
    QList<crate::CardAt> cards;
    for (const qsizetype i : drawnCards())
        cards.append({i, displayedPose(i), m_items[i].isDivider()});
    const bool onItem = m_current >= 0 && m_current < m_items.size();
    // The focus index goes to the painter only while the view has focus and no record is pulled
    // out.
    const crate::CrateFrame frame{m_geometry,
                                  m_items,
                                  std::move(cards),
                                  onItem ? m_items[m_current].section : QString(),
                                  m_counter,
                                  m_progress.isMoving(),
                                  hasFocus() && !m_pulled ? std::optional(m_current) : std::nullopt};
    m_painter.paint(painter, frame, dpr, exposed);
    // The caption is painted only when the exposed area reaches its row, and it is clipped to that
    // area.
    if (exposed.intersects(m_geometry.captionRow())) {
        painter.save();
        painter.setClipRect(exposed, Qt::IntersectClip);
        paintCaption(painter);
        painter.restore();
    }
}

void CratesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintCrate(painter, devicePixelRatioF(), event->rect());
}

// The caption and the overlays.

void CratesView::updateCaption()
{
    // For a record, the caption is its title over "artist · year", or over "Playlist · artist" for
    // a playlist; for a divider, it is the section over its record count, "1 record" or "12
    // records".
    m_captionTitle.clear();
    m_captionLine.clear();
    const bool onRecord = m_current >= 0 && m_current < m_items.size() && !m_items[m_current].isDivider();
    if (m_current >= 0 && m_current < m_items.size()) {
        const CrateItem &item = m_items[m_current];
        if (onRecord) {
            const ShelfEntry &e = item.entry;
            m_captionTitle = e.title;
            if (e.item.kind == LibraryItem::Kind::playlist)
                m_captionLine = u"Playlist · "_s + e.artist;
            else
                m_captionLine = e.year ? e.artist + u" · "_s + *e.year : e.artist;
        } else {
            // Counted over the whole list, and only when the current item is a divider.
            const auto count = std::count_if(m_items.cbegin(), m_items.cend(), [&](const CrateItem &other) {
                return !other.isDivider() && other.section == item.section;
            });
            m_captionTitle = item.section;
            m_captionLine = count == 1 ? u"1 record"_s : u"%1 records"_s.arg(count);
        }
    }
    m_pullButton->setVisible(onRecord);
    const QRectF row = m_geometry.captionRow();
    const double pill = onRecord ? m_pullButton->sizeHint().width() : 0;
    const double gap = onRecord ? captionSpacing : 0;
    const double text = std::max(QFontMetricsF(titleFont()).horizontalAdvance(m_captionTitle),
                                 QFontMetricsF(lineFont()).horizontalAdvance(m_captionLine));
    // The text and the pill are centred together in the caption row, and the text width is capped
    // by what the pill and gap leave. Example: a 700-point row, a 120-point pill and 300 points of
    // text give a 301-point caption whose left edge lies 218.5 points left of the row's centre;
    // longer text is elided in paintCaption.
    const double captionWidth = std::clamp(std::ceil(text) + 1, 0.0, std::max(0.0, row.width() - pill - gap));
    const double left = row.center().x() - (captionWidth + gap + pill) / 2;
    const double height = QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(lineFont()).height();
    m_captionRect = QRectF(left, row.top(), captionWidth, height);
    if (onRecord) {
        // The pill is centred vertically against the two text lines.
        const double pillHeight = m_pullButton->sizeHint().height();
        m_pullButton->setGeometry(
            QRectF(left + captionWidth + gap, row.top() + (height - pillHeight) / 2, pill, pillHeight).toAlignedRect());
    }
    // The row is repainted with a margin, which covers both the old and the new caption text.
    update(row.adjusted(-20, -4, 20, 4).toAlignedRect());
}

void CratesView::layoutOverlays()
{
    const QSize control = m_kindControl->sizeHint();
    // The kind control sits 14 points from the right edge and 9 from the top.
    m_kindControl->setGeometry(width() - control.width() - 14, 9, control.width(), control.height());
    if (m_pullOut)
        m_pullOut->setGeometry(rect());
    updateCaption();
}

void CratesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The geometry is refitted first, because the caption layout and the room request both read
    // it.
    m_geometry = crate::CrateGeometry::fit(size());
    layoutOverlays();
    followSize();
}

void CratesView::followSize()
{
    // Before the first frame there is nothing to stand in: that frame draws the room.
    if (m_drawnRatio)
        m_painter.room().follow(m_geometry, *m_drawnRatio);
}

void CratesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The shelf wall shares the setting; it may have changed while the crate was away.
    if (const ShelfKind stored = storedShelfKind(m_settings); stored != m_kind) {
        m_kind = stored;
        m_kindControl->setSelection(rawValue(stored));
        rebuild();
    }
    // Keeps the current item off the leading divider, without animation; nothing happens when the
    // index is unchanged.
    setCurrent(crate::currentOnAppearing(m_items.size(), m_current), false);
    if (!m_pulled)
        setFocus();
    // The wheel exists only while the view is shown: it is created here and dropped on hide, each
    // showing replaces the last, and it steps one item per reported value.
    m_wheel = std::make_unique<crate::ScrollWheel>(*this, m_clock, [this](double value) { step(value); });
}

void CratesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_wheel.reset();
}

void CratesView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints the cards so the focus ring appears, and announces which item is current.
    updateCards();
    announceCurrent();
}

void CratesView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Repaints the cards so the focus ring goes.
    updateCards();
}

// Input.

void CratesView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The arrow keys move one item through go, which skips dividers.
        go(m_current + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        go(m_current - 1);
        break;
    case Qt::Key_PageDown:
        go(crate::sectionStep(m_items, m_current, 1));
        break;
    case Qt::Key_PageUp:
        go(crate::sectionStep(m_items, m_current, -1));
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End jump with animation to the first or last record; they do nothing while a
        // record is pulled out or when the crate holds no records.
        if (const qsizetype end = event->key() == Qt::Key_Home ? crate::firstRecord(m_items) : crate::lastRecord(m_items);
            end >= 0 && !m_pulled)
            setCurrent(end, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter pull out the current record; on a divider they do nothing, though the
        // key is still accepted.
        if (m_current >= 0 && m_current < m_items.size() && !m_items[m_current].isDivider())
            pull(m_items[m_current].entry);
        break;
    default:
        // Unhandled keys go to the base class unaccepted, so they can reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

std::optional<qsizetype> CratesView::cardAt(QPointF point) const
{
    QList<qsizetype> cards = drawnCards();
    // Cards lying forward are tested first and the rest by depth, highest z first, so the card
    // found is the one drawn on top.
    std::sort(cards.begin(), cards.end(), [this](qsizetype a, qsizetype b) {
        const bool fa = crate::liesForward(displayedPose(a));
        const bool fb = crate::liesForward(displayedPose(b));
        if (fa != fb)
            return fa; // drawn over the standing ones
        return CardPose::at(a - m_current).z > CardPose::at(b - m_current).z;
    });
    const QRectF face(0, 0, m_geometry.card, m_geometry.card);
    for (const qsizetype i : cards) {
        const CardPose pose = displayedPose(i);
        // Cards that have nearly faded out are not hit.
        if (pose.opacity < 0.05)
            continue;
        const QPolygonF quad = m_geometry.cardTransform(pose).map(QPolygonF(face));
        // A point on the front board hits no card, since the board hides the cards' feet there.
        if (m_geometry.frontBoard().contains(point))
            continue; // the front board hides the cards' feet
        if (quad.containsPoint(point, Qt::OddEvenFill))
            return i;
    }
    return std::nullopt;
}

void CratesView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, and any press on an empty crate, go to the base class.
    if (event->button() != Qt::LeftButton || m_items.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus();
    const QPointF at = event->position();
    // A press counts only on a card or on the front board; elsewhere nothing is recorded, and the
    // release is ignored.
    if (cardAt(at) || m_geometry.frontBoard().contains(at)) {
        m_press = at;
        m_dragging = false;
    }
}

void CratesView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_press) {
        const QPointF d = event->position() - *m_press;
        // Once the pointer has gone 20 points from the press, the release counts as a drag rather
        // than a click.
        if (std::hypot(d.x(), d.y()) >= crate::dragMinimum)
            m_dragging = true;
    }
}

void CratesView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press || event->button() != Qt::LeftButton)
        return;
    const QPointF d = event->position() - *m_press;
    const QPointF at = *m_press;
    const bool dragged = m_dragging;
    // The press is cleared before acting, so the next release starts from nothing.
    m_press.reset();
    m_dragging = false;
    if (dragged) {
        // A drag flips one item: up or right goes back, down or left goes forward.
        if (const std::optional<int> step = crate::dragStep(d.x(), d.y()))
            go(m_current + *step);
        return;
    }
    const std::optional<qsizetype> card = cardAt(at);
    if (!card)
        return;
    // Clicking the current record pulls it out, and clicking the current divider does nothing. Any
    // other card becomes current through go, which passes over a clicked divider to the record
    // beyond it in the direction of travel.
    if (*card == m_current) {
        if (!m_items[*card].isDivider())
            pull(m_items[*card].entry);
    } else {
        go(*card);
    }
}

} // namespace velloran
