// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/Readout.h"

#include "artwork/ArtworkLoader.h"
#include "artwork/CoverPainting.h"
#include "paint/FocusRing.h"
#include "paint/Fonts.h"
#include "playback/DeckChanges.h"
#include "playback/Turntable.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/turntable/TurntableAccessibility.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// Horizontal and vertical padding inside the pill: a single-line pill is lineHeight() plus 12
// high, and the runs' advance plus 28 wide.
constexpr double padX = 14;
constexpr double padY = 6;

// Both kinds of run use size 12 of the same family, so emphasis changes only the weight, and
// measuring with this font matches how paintLine draws.
QFont runFont(bool emphasised)
{
    return fonts::text(fonts::mono(), 12, emphasised ? QFont::Medium : QFont::Normal);
}

// Sums each run's advance in its own font; refresh compares these totals to decide whether the
// pill must be resized.
double runsWidth(const QList<ReadoutRun> &runs)
{
    double width = 0;
    for (const ReadoutRun &run : runs)
        width += QFontMetricsF(runFont(run.emphasised)).horizontalAdvance(run.text);
    return width;
}

bool hasNotice(const QList<ReadoutRun> &runs)
{
    return !runs.isEmpty() && runs.front().notice;
}

// The notice wrapped into a width, and the runs after it on a line of their own, without the
// separator that joined them.
QRectF noticeBounds(const ReadoutRun &notice, double width)
{
    return QFontMetricsF(runFont(notice.emphasised))
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::TextWordWrap, notice.text);
}

// The notice joins the rest through a leading " · " on the next run, three characters that only
// belong on one line, so they are cut when the rest gets a line of its own.
QList<ReadoutRun> afterNotice(const QList<ReadoutRun> &runs)
{
    QList<ReadoutRun> rest = runs.mid(1);
    if (!rest.isEmpty() && rest.front().text.startsWith(u" · "_s))
        rest.front().text.remove(0, 3);
    return rest;
}

double lineHeight()
{
    return std::ceil(QFontMetricsF(runFont(false)).height());
}

// Runs on one line from `x`, the last that does not fit cut at `right`.
void paintLine(QPainter &p, const QList<ReadoutRun> &runs, double x, double top, double height, double right)
{
    for (const ReadoutRun &run : runs) {
        const QFont font = runFont(run.emphasised);
        const QFontMetricsF metrics(font);
        QString text = run.text;
        const double available = right - x;
        bool last = false;
        // Only the run that overflows is elided, and the loop stops after it, so no later run is
        // drawn past right.
        if (metrics.horizontalAdvance(text) > available) {
            text = metrics.elidedText(text, Qt::ElideRight, available);
            last = true;
        }
        p.setFont(font);
        p.setPen(run.emphasised ? panel::bright() : panel::dim());
        p.drawText(QRectF(x, top, available, height), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += metrics.horizontalAdvance(text);
        if (last)
            break;
    }
}

// A glass plate: the dark fill with a faint hairline inside its edge.
void paintGlass(QPainter &p, const QPainterPath &shape, const QPainterPath &hairline)
{
    p.fillPath(shape, panel::glass());
    p.strokePath(hairline, QPen(panel::hairline(), 1));
}

} // namespace

Readout::Readout(Turntable &turntable, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_turntable(turntable)
    , m_clock(clock)
{
    // The pill draws its own glass over the stage and lets pointer events fall through to what
    // lies beneath it.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    attachReadoutAccessibility(*this);
    m_timer.setInterval(refreshMs);
    connect(&m_timer, &QTimer::timeout, this, &Readout::refresh);
    // The line names the side and track, the time, and the state of the deck and the arm.
    connectDeckState(turntable, this, &Readout::refresh);
    connectDeckMotion(turntable, this, &Readout::refresh);
    setVisible(false);
    refresh();
}

void Readout::refresh()
{
    const QList<ReadoutRun> runs = readoutRuns(m_turntable, m_clock.now());
    const bool shown = !runs.isEmpty();
    // The half-second timer runs only while there is a line to show, so an empty deck costs no
    // periodic work.
    if (shown && !m_timer.isActive())
        m_timer.start();
    else if (!shown)
        m_timer.stop();
    if (runs == m_runs && isVisible() == shown)
        return;
    const bool renamed = runs != m_runs;
    // A notice's height follows its words, not only its width.
    const bool resized = runs.size() != m_runs.size() || runsWidth(runs) != runsWidth(m_runs)
        || (renamed && (hasNotice(runs) || hasNotice(m_runs)));
    m_runs = runs;
    if (isVisible() != shown) {
        setVisible(shown);
        Q_EMIT shownChanged(shown);
    }
    // Skipped when the count of runs and their total advance are unchanged, e.g. only the time's
    // digits changing while the advance stays equal.
    if (resized) {
        updateGeometry();
        Q_EMIT sizeHintChanged();
    }
    update();
    if (renamed) {
        // Assistive technology reads the line as the label's name, and is told when it changes.
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QSize Readout::sizeHint() const
{
    // E.g. runs 300.4 wide give ceil 301 plus 28, a 329-wide pill; anything past 560 is capped and
    // paintLine elides the overflow.
    const double width = std::min<double>(std::ceil(runsWidth(m_runs)) + 2 * padX, maxWidth);
    return {int(width), heightForWidth(int(width))};
}

int Readout::heightForWidth(int width) const
{
    if (!hasNotice(m_runs))
        return int(lineHeight() + 2 * padY);
    // A notice wraps within the width less both pads, kept at least 1 so a pill narrower than its
    // padding still measures; the rest adds one line only when something follows the notice.
    const double text = std::ceil(noticeBounds(m_runs.front(), std::max(width - 2 * padX, 1.0)).height());
    return int(text + (afterNotice(m_runs).isEmpty() ? 0 : lineHeight()) + 2 * padY);
}

void Readout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // A pill; taller with a notice, a plate with the pill's round ends.
    const double radius = std::min(box.height(), lineHeight() + 2 * padY) / 2;
    // The radius is half a single-line pill's height even when a notice makes the box taller, so
    // the ends stay as round as the one-line pill: with a 15-high line, 13.5.
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    QPainterPath edge;
    // Inset by half a pixel with the radius reduced to match, so the one-pixel hairline lies
    // wholly inside the fill's edge.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    edge.addRoundedRect(inner, radius - 0.5, radius - 0.5);
    paintGlass(p, capsule, edge);

    const double right = box.width() - padX;
    if (!hasNotice(m_runs)) {
        paintLine(p, m_runs, padX, 0, box.height(), right);
        return;
    }
    const ReadoutRun &notice = m_runs.front();
    // The notice takes its wrapped height below the top padding; paintLine then starts the
    // remaining runs at its bottom, one line high, matching heightForWidth.
    const QRectF noticeBox(padX, padY, right - padX, std::ceil(noticeBounds(notice, right - padX).height()));
    p.setFont(runFont(notice.emphasised));
    p.setPen(notice.emphasised ? panel::bright() : panel::dim());
    p.drawText(noticeBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notice.text);
    paintLine(p, afterNotice(m_runs), padX, noticeBox.bottom(), lineHeight(), right);
}

// The drawer tab.

namespace {
constexpr double tabTop = 14, tabLeading = 9, tabBottom = 12, tabTrailing = 7;
constexpr double tabSpacing = 9;
constexpr QSizeF grip{3, 18};
constexpr double art = 22;

QFont tabWordFont()
{
    QFont font = fonts::text(fonts::sans(), 11);
    // Letter spacing scales with the pixel size: 1.76 at 11 pixels, 3.52 at 22.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.76 * font.pixelSize() / 11);
    return font;
}

const QString tabWord = u"TRACKS"_s;

// The turned word's box: its thickness across the tab and its length along it, the design's
// 14 by 60 points or what a larger desktop font needs.
QSizeF tabWordBox()
{
    const QFontMetricsF metrics(tabWordFont());
    // Width is the word's thickness across the tab and height its length along it; the length adds
    // 4 to the word's advance.
    return {std::max(14.0, std::ceil(metrics.height())), std::max(60.0, std::ceil(metrics.horizontalAdvance(tabWord)) + 4)};
}
} // namespace

DrawerTab::DrawerTab(ArtworkStore &store, QWidget *parent)
    : ControlButton(parent)
    , m_loader(new ArtworkLoader(store, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(u"Tracks"_s);
    setAccessibleDescription(u"Opens the drawer with the record's sides and tracks"_s);
    connect(m_loader, &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
}

void DrawerTab::setArtworkURL(const std::optional<QUrl> &url)
{
    // Only a visible tab activates the loader; a hidden one leaves that to showEvent.
    m_loader->setSource(url, 160);
    if (isVisible())
        m_loader->activate();
    update();
}

void DrawerTab::showEvent(QShowEvent *event)
{
    ControlButton::showEvent(event);
    m_loader->activate();
}

QSize DrawerTab::sizeHint() const
{
    // With the design's word box this gives 38 by 144: 9+22+7 across, 14+18+9+22+9+60+12 down.
    const double width = tabLeading + art + tabTrailing;
    const double height = tabTop + grip.height() + tabSpacing + art + tabSpacing + tabWordBox().height() + tabBottom;
    return {int(width), int(height)};
}

void DrawerTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Square on the right and rounded only at the left corners, so the tab meets the window's
    // right edge flat.
    const auto leftRounded = [](const QRectF &r, double radius) {
        QPainterPath path;
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left() + radius, r.top());
        path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 90, 90);
        path.lineTo(r.left(), r.bottom() - radius);
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        return path;
    };
    // The hairline rect is inset half a pixel on top, left and bottom only, with radius 11.5 to
    // follow the fill's 12.
    paintGlass(p, leftRounded(box, 12), leftRounded(box.adjusted(0.5, 0.5, 0, -0.5), 11.5));

    const double column = tabLeading + art / 2;
    double y = tabTop;
    QPainterPath gripShape;
    gripShape.addRoundedRect(QRectF(column - grip.width() / 2, y, grip.width(), grip.height()), 1.5, 1.5);
    p.fillPath(gripShape, QColor(255, 255, 255, qRound(255 * 0.35)));
    y += grip.height() + tabSpacing;

    const QRectF artRect(column - art / 2, y, art, art);
    QPainterPath artShape;
    artShape.addRoundedRect(artRect, 2, 2);
    p.save();
    p.setClipPath(artShape);
    cover::paintArtwork(p, artRect, m_loader->image(), cover::albumPlaceholder);
    p.restore();
    y += art + tabSpacing;

    const QSizeF word = tabWordBox();
    p.save();
    // Rotating -90 degrees about the word box's centre turns the text to read upward; in the
    // rotated frame the box's length runs along x, so height and width swap in the rect.
    p.translate(column, y + word.height() / 2);
    p.rotate(-90);
    p.setFont(tabWordFont());
    p.setPen(panel::dim());
    p.drawText(QRectF(-word.height() / 2, -word.width() / 2, word.height(), word.width()), Qt::AlignCenter, tabWord);
    p.restore();

    if (showsFocusRing()) {
        // Inside the tab's edge, running off the window's edge with the tab.
        const double inset = FocusRing::margin();
        // The rect's right edge moves out by twice the inset, so the ring's right side falls
        // beyond the widget and only its top, left and bottom show; the radius shrinks by the
        // inset to stay concentric.
        FocusRing::paint(p, leftRounded(box.adjusted(inset, inset, 2 * inset, -inset), 12 - inset));
    }
}

} // namespace velloran
