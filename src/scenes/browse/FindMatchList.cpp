// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/FindMatchList.h"

#include "artwork/ArtworkLoader.h"
#include "controls/ControlColours.h"
#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "scenes/browse/FindAccessibility.h"
#include "controls/AccessibleParts.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// Loaders are asked for 96-pixel images, which are drawn smoothly scaled into the coverSize
// square.
constexpr int coverPixels = 96;
constexpr double rowRadius = 8;
constexpr double coverRadius = 3;

QFont matchTitleFont()
{
    return fonts::text(fonts::sans(), 14, QFont::DemiBold);
}

QFont matchDetailFont()
{
    return fonts::text(fonts::sans(), 12);
}

} // namespace

QString findMatchDetail(const ShelfEntry &entry)
{
    // Only known parts are joined. Artist "A" with year "1999" gives "A · 1999", a year alone
    // gives "1999", and neither gives an empty string.
    QStringList parts;
    if (!entry.artist.isEmpty())
        parts.append(entry.artist);
    if (entry.year && !entry.year->isEmpty())
        parts.append(*entry.year);
    return parts.join(u" · "_s);
}

FindMatchList::FindMatchList(ArtworkStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    attachFindAccessibility(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    // NoFocus keeps the keyboard in the find field. Mouse tracking lets mouseMoveEvent run with no
    // button held.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAccessibleName(u"Matches"_s);
}

FindMatchList::~FindMatchList() = default;

void FindMatchList::setMatches(QList<ShelfEntry> matches)
{
    // The item of the chosen row is remembered, so the new first match can be compared with the
    // record that led before.
    const std::optional<LibraryItem> led
        = m_chosen >= 0 && m_chosen < m_matches.size() ? std::optional(m_matches.at(m_chosen).item) : std::nullopt;
    m_matches = std::move(matches);
    // Loaders of kept rows are reused and loaders past the new count are dropped. Every row's
    // loader is pointed at that row's artwork anew.
    m_covers.resize(std::size_t(m_matches.size()));
    for (qsizetype i = 0; i < m_matches.size(); ++i) {
        auto &cover = m_covers[std::size_t(i)];
        if (!cover) {
            cover = std::make_unique<ArtworkLoader>(m_store);
            connect(cover.get(), &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
            // A loader made while hidden waits for showEvent, which activates every loader.
            if (isVisible())
                cover->activate();
        }
        cover->setSource(m_matches.at(i).artworkURL, coverPixels);
    }
    // NameChanged tells an assistive reader that the list's content changed.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    // m_chosen is reset first, so choose(0) is not skipped as the same row and chosenChanged is
    // emitted for the new list.
    m_chosen = -1;
    // A key that leaves the same record first chooses it again without a word: a reader
    // speaks the first match once, not at every letter typed.
    const bool sameLead = led && !m_matches.isEmpty() && m_matches.first().item == *led;
    choose(m_matches.isEmpty() ? -1 : 0, !sameLead);
    update();
}

void FindMatchList::choose(int row)
{
    choose(row, true);
}

void FindMatchList::choose(int row, bool announce)
{
    // Rows outside −1 … size − 1 are ignored, and choosing the row already chosen emits nothing.
    if (row < -1 || row >= m_matches.size())
        return;
    if (row == m_chosen)
        return;
    m_chosen = row;
    update();
    if (announce)
        announceChosen();
    Q_EMIT chosenChanged(row);
}

void FindMatchList::announceChosen()
{
    accessible::announceCurrent(*this);
}

int FindMatchList::rowHeight()
{
    // The two lines, each in a half of the row with room above and below.
    const double lines = 2 * std::max(QFontMetricsF(matchTitleFont()).height(), QFontMetricsF(matchDetailFont()).height());
    // Two lines of 17.6 give ceil(35.2) + 16 = 52. Lines of 22 give 44 + 16 = 60.
    return std::max(52, int(std::ceil(lines)) + 16);
}

QRect FindMatchList::rowRect(int row) const
{
    const int height = rowHeight();
    // Rows stack from y = 0, each rowHeight() tall, inset 8 on each side.
    return {inset, row * height, width() - 2 * inset, height};
}

int FindMatchList::rowAt(QPoint point) const
{
    for (int row = 0; row < m_matches.size(); ++row) {
        if (rowRect(row).contains(point))
            return row;
    }
    // Points in the insets or below the last row give −1.
    return -1;
}

int FindMatchList::contentHeight() const
{
    return int(m_matches.size()) * rowHeight();
}

void FindMatchList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont titleFont = matchTitleFont();
    const QFont detailFont = matchDetailFont();
    for (int row = 0; row < m_matches.size(); ++row) {
        const ShelfEntry &entry = m_matches.at(row);
        // Each row's box gives up 3 at the top and bottom, so lit rows keep a 6-pixel gap between
        // them.
        const QRectF box = QRectF(rowRect(row)).adjusted(0, 3, 0, -3);
        if (row == m_chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(panel::white(0.10));
            p.drawRoundedRect(box, rowRadius, rowRadius);
            FocusRing::paint(p, box, rowRadius);
        }
        const QRectF cover(box.left() + 6, box.center().y() - coverSize / 2.0, coverSize, coverSize);
        QPainterPath coverShape;
        coverShape.addRoundedRect(cover, coverRadius, coverRadius);
        const std::optional<QImage> image = m_covers[std::size_t(row)]->image();
        // A cover is clipped to its rounded square. With no image yet, or a null one, a faint fill
        // stands in its place.
        if (image && !image->isNull()) {
            p.save();
            p.setClipPath(coverShape);
            p.drawImage(cover, *image);
            p.restore();
        } else {
            p.fillPath(coverShape, panel::white(0.08));
        }
        p.strokePath(coverShape, QPen(panel::hairline(), 1));

        // The text runs from 12 past the cover to 10 before the row's right edge, with a width
        // never below 0.
        const double textLeft = cover.right() + 12;
        const double textWidth = std::max(0.0, box.right() - 10 - textLeft);
        p.setFont(titleFont);
        p.setPen(panel::bright());
        // The title is bottom-aligned in the upper half and the detail top-aligned in the lower
        // half, so the two lines meet near the middle.
        const QRectF titleBox(textLeft, box.top() + 6, textWidth, box.height() / 2 - 4);
        p.drawText(titleBox, Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetricsF(titleFont).elidedText(entry.title, Qt::ElideRight, textWidth));
        p.setFont(detailFont);
        p.setPen(panel::dim());
        const QRectF detailBox(textLeft, box.center().y() + 2, textWidth, box.height() / 2 - 8);
        p.drawText(detailBox, Qt::AlignLeft | Qt::AlignTop,
                   QFontMetricsF(detailFont).elidedText(findMatchDetail(entry), Qt::ElideRight, textWidth));
    }
}

void FindMatchList::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // The pointing hand shows only over a row.
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FindMatchList::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Only a left-button release over a row counts. The row is chosen with an announcement, then
    // activated, which the find field turns into a pick.
    if (event->button() != Qt::LeftButton || row < 0)
        return;
    choose(row);
    Q_EMIT activated(row);
}

void FindMatchList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    for (const auto &cover : m_covers)
        cover->activate();
}

} // namespace velloran
