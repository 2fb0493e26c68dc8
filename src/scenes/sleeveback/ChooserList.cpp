// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/ChooserList.h"

#include "artwork/ArtworkStore.h"
#include "artwork/CoverPainting.h"
#include "controls/ControlButton.h"
#include "controls/ControlColours.h"
#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "scenes/sleeveback/ChooserModel.h"
#include "scenes/sleeveback/PanelColours.h"

#include <QAbstractItemDelegate>
#include <QCoroTask>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace chooserrow {

namespace {

// The row's insides, as the row buttons lay them out: 6 points above and below and on the
// left, 10 on the right; 12 between the cover, the texts and the dot.
constexpr double insetLeft = 6;
constexpr double insetRight = 10;
constexpr double insetVertical = 6;
constexpr double spacing = 12;
constexpr double dotSize = 6;
constexpr double radius = 8;

QFont titleFont()
{
    return fonts::text(fonts::sans(), 13.5, QFont::Medium);
}

QFont artistFont()
{
    return fonts::text(fonts::sans(), 12);
}

// Where the texts go: the title's line and the artist's, each a label's height and the
// room left over shared between them, with a point between.
struct TextBoxes {
    QRectF title;
    QRectF artist;
};

TextBoxes textBoxes(const QRectF &row, bool onDeck)
{
    const QRectF inside = row.adjusted(insetLeft, insetVertical, -insetRight, -insetVertical);
    const double left = inside.left() + coverSize + spacing;
    const double right = inside.right() - (onDeck ? dotSize + spacing : 0);
    const double width = std::max(0.0, right - left);
    const double titleHeight = std::ceil(QFontMetricsF(titleFont()).height());
    const double artistHeight = std::ceil(QFontMetricsF(artistFont()).height());
    const double spare = std::max(0.0, inside.height() - titleHeight - 1 - artistHeight);
    const double titleBox = titleHeight + std::floor(spare / 2);
    return {QRectF(left, inside.top(), width, titleBox),
            QRectF(left, inside.top() + titleBox + 1, width, inside.height() - titleBox - 1)};
}

} // namespace

int height()
{
    const double lines = std::ceil(QFontMetricsF(titleFont()).height()) + 1 + std::ceil(QFontMetricsF(artistFont()).height());
    return std::max(52, int(std::ceil(lines + 2 * insetVertical)));
}

void paint(QPainter &p, const QRectF &row, const ShelfEntry &entry, bool onDeck, Look look,
           const std::optional<QImage> &cover)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (look.hovered || look.pressed) {
        QPainterPath shape;
        shape.addRoundedRect(row, radius, radius);
        p.fillPath(shape, panel::white(look.pressed ? 0.14 : 0.06));
    }
    const QRectF inside = row.adjusted(insetLeft, insetVertical, -insetRight, -insetVertical);
    const QRectF art(inside.left(), inside.center().y() - coverSize / 2.0, coverSize, coverSize);
    cover::paintArtwork(p, art, cover, cover::albumPlaceholder);

    const TextBoxes boxes = textBoxes(row, onDeck);
    p.setFont(titleFont());
    p.setPen(panel::bright());
    p.drawText(boxes.title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(titleFont()).elidedText(entry.title, Qt::ElideRight, boxes.title.width()));
    p.setFont(artistFont());
    p.setPen(panel::dim());
    p.drawText(boxes.artist, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(artistFont()).elidedText(entry.artist, Qt::ElideRight, boxes.artist.width()));

    if (onDeck) {
        p.setPen(Qt::NoPen);
        p.setBrush(panel::ember());
        p.drawEllipse(QRectF(inside.right() - dotSize, inside.center().y() - dotSize / 2, dotSize, dotSize));
    }
    if (look.ringed) {
        // Just inside the row, as a row button's ring: the rows lie edge to edge with the list's.
        const double ring = FocusRing::margin() - 1;
        QPainterPath shape;
        shape.addRoundedRect(row.adjusted(ring, ring, -ring, -ring), 5, 5);
        FocusRing::paint(p, shape);
    }
    p.restore();
}

bool isElided(const QRectF &row, const ShelfEntry &entry, bool onDeck)
{
    const TextBoxes boxes = textBoxes(row, onDeck);
    return QFontMetricsF(titleFont()).horizontalAdvance(entry.title) > boxes.title.width()
        || QFontMetricsF(artistFont()).horizontalAdvance(entry.artist) > boxes.artist.width();
}

} // namespace chooserrow

namespace {

// Paints the chooser's rows from its model, each as wide as the list: no row is ever wider.
class RowDelegate : public QAbstractItemDelegate {
public:
    explicit RowDelegate(ChooserList &list)
        : QAbstractItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ChooserModel &model = m_list.chooserModel();
        const int row = index.row();
        if (row < 0 || row >= model.rowCount())
            return;
        const ShelfEntry &entry = model.entryAt(row);
        chooserrow::Look look;
        look.hovered = index == m_list.hoveredIndex();
        look.pressed = look.hovered && index == m_list.pressedIndex();
        look.ringed = m_list.showsFocusRing() && index == m_list.currentIndex();
        chooserrow::paint(*painter, rowRect(option), entry, model.isOnDeck(row), look,
                          m_list.covers().cover(entry.artworkURL, m_list.coverPixels()));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // As narrow as can be: the list draws each row across its whole width.
        return {1, chooserrow::height() + chooserrow::gap};
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // The whole title and artist when the row cuts them.
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QAbstractItemDelegate::helpEvent(event, view, option, index);
        const ChooserModel &model = m_list.chooserModel();
        const ShelfEntry &entry = model.entryAt(index.row());
        if (chooserrow::isElided(rowRect(option), entry, model.isOnDeck(index.row()))) {
            QString tip = entry.title;
            if (!entry.artist.isEmpty())
                tip += u"\n"_s + entry.artist;
            QToolTip::showText(event->globalPos(), tip, view);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    static QRectF rowRect(const QStyleOptionViewItem &option)
    {
        return QRectF(option.rect).adjusted(0, 0, 0, -chooserrow::gap);
    }

    ChooserList &m_list;
};

} // namespace

// The covers.

ChooserCovers::ChooserCovers(ArtworkStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

std::optional<QImage> ChooserCovers::cover(const std::optional<QUrl> &url, int pixels)
{
    if (!url || url->isEmpty())
        return std::nullopt;
    if (pixels != m_pixels) {
        // Another screen: every cover is wanted at the new size.
        m_pixels = pixels;
        m_images.clear();
        m_missing.clear();
    }
    if (const QImage *image = m_images.object(*url))
        return *image;
    if (!m_loading.contains(*url) && !m_missing.contains(*url) && !m_wanted.contains(*url)) {
        // Asked for after the paint, so that an answer the store has at hand does not ask for
        // a paint within this one.
        if (m_wanted.isEmpty())
            QMetaObject::invokeMethod(this, &ChooserCovers::askWanted, Qt::QueuedConnection);
        m_wanted.append(*url);
    }
    return m_store.cachedImage(url, pixels);
}

void ChooserCovers::askWanted()
{
    const QList<QUrl> wanted = std::exchange(m_wanted, {});
    const int pixels = m_pixels;
    for (const QUrl &url : wanted) {
        m_loading.insert(url);
        QCoro::connect(m_store.image(url, pixels), this, [this, url, pixels](const std::optional<QImage> &image) {
            m_loading.remove(url);
            if (pixels != m_pixels)
                return;
            if (image)
                m_images.insert(url, new QImage(*image));
            else
                m_missing.insert(url, new bool(true));
            Q_EMIT arrived(url);
        });
    }
}

// The list.

ChooserList::ChooserList(ChooserModel &model, ArtworkStore &store, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_covers(new ChooserCovers(store, this))
{
    setObjectName(u"chooser-list"_s);
    setAccessibleName(u"Records"_s);
    setItemDelegate(new RowDelegate(*this));
    setModel(&model);
    setFrameShape(QFrame::NoFrame);
    // Every row has the height of the first: the list lays out 20,000 rows at once.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reached with Tab; a click picks a row and leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    // The panel's glass shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_covers, &ChooserCovers::arrived, this, &ChooserList::repaintRowsOf);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT picked(index.row());
    });
}

int ChooserList::coverPixels() const
{
    return int(std::ceil(chooserrow::coverSize * devicePixelRatioF()));
}

QSize ChooserList::minimumSizeHint() const
{
    // Two rows at least; never wider than anything around it asks.
    return {0, 2 * (chooserrow::height() + chooserrow::gap)};
}

void ChooserList::keyPressEvent(QKeyEvent *event)
{
    m_keyboardFocus = true;
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!plain)
            break;
        if (!event->isAutoRepeat() && currentIndex().isValid())
            Q_EMIT picked(currentIndex().row());
        event->accept();
        return;
    default:
        break;
    }
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before && before.isValid())
        update(before);
}

void ChooserList::keyboardSearch(const QString &)
{
    // Typed letters do not jump through the rows; the filter above is for finding.
}

void ChooserList::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = focusByKeyboard(event->reason()).value_or(m_keyboardFocus);
    QListView::focusInEvent(event);
    // The keyboard lands on a row: the one it was on, else the first.
    if (!currentIndex().isValid() && m_keyboardFocus && m_model.rowCount() > 0)
        selectionModel()->setCurrentIndex(m_model.index(0), QItemSelectionModel::NoUpdate);
    if (currentIndex().isValid())
        update(currentIndex());
}

void ChooserList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    if (currentIndex().isValid())
        update(currentIndex());
}

void ChooserList::setHovered(const QModelIndex &index)
{
    if (index == m_hovered)
        return;
    if (m_hovered.isValid())
        update(m_hovered);
    m_hovered = index;
    if (index.isValid())
        update(index);
}

void ChooserList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_pressed = index;
        // The pointer is on the row now, not the keyboard.
        m_keyboardFocus = false;
        if (index.isValid())
            update(index);
    }
    const QModelIndex before = currentIndex();
    QListView::mousePressEvent(event);
    if (before.isValid() && before != currentIndex())
        update(before);
}

void ChooserList::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void ChooserList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed.isValid()) {
        update(m_pressed);
        m_pressed = QModelIndex();
    }
    QListView::mouseReleaseEvent(event);
}

bool ChooserList::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Leave:
        setHovered({});
        break;
    case QEvent::Enter:
        setHovered(indexAt(static_cast<QEnterEvent *>(event)->position().toPoint()));
        break;
    case QEvent::Wheel: {
        const bool handled = QListView::viewportEvent(event);
        // The rows moved under a pointer that stood still.
        setHovered(indexAt(static_cast<QWheelEvent *>(event)->position().toPoint()));
        return handled;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void ChooserList::updateGeometries()
{
    QListView::updateGeometries();
    // A step of the wheel moves the rows as far as it moved the panel's other faces.
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ChooserList::repaintRowsOf(const QUrl &url)
{
    // Only rows in view show a cover; an answer for a row scrolled away changes nothing shown.
    const QRect shown = viewport()->rect();
    for (QModelIndex index = indexAt(shown.topLeft()); index.isValid(); index = m_model.index(index.row() + 1)) {
        const QRect rect = visualRect(index);
        if (rect.top() > shown.bottom())
            break;
        if (m_model.entryAt(index.row()).artworkURL == url)
            viewport()->update(rect);
    }
}

} // namespace velloran
