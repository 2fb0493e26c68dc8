// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOut.h"

#include "scenes/pullout/PullOutAccessibility.h"

#include "artwork/CoverPainting.h"
#include "controls/ControlColours.h"
#include "controls/PillButton.h"
#include "paint/Fonts.h"
#include "paint/PaintingThreads.h"
#include "paint/SoftShadow.h"
#include "paint/TextScaleFollowing.h"
#include "paint/TimingCurves.h"
#include "core/TimePassed.h"
#include "model/LibraryAccess.h"
#include "model/RecordFetch.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

constexpr int labelPixels = 340;
constexpr double buttonSpacing = 8;
const QColor textColour = panel::bright();
const QColor secondaryText = panel::dim();
const QColor backdropTint(10, 8, 6, 115);
const auto playTitle = u"Play"_s;
const auto putBackTitle = u"Put it back"_s;

QFont factsFont()
{
    QFont f = fonts::text(fonts::mono(), 11);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.54);
    return f;
}

QFont noticeFont()
{
    return fonts::text(fonts::sans(), 13);
}

QFont titleFont()
{
    return fonts::text(fonts::serif(), 42);
}

QFont artistFont()
{
    return fonts::text(fonts::sans(), 14);
}

// The title broken into at most two lines of `width`, the second elided when it runs on.
QStringList titleLines(const QString &title, double width)
{
    const QFont font = titleFont();
    QTextLayout layout(title, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
        if (i == 1 && line.textStart() + line.textLength() < title.size())
            lines.last() = QFontMetricsF(font).elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, width);
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

// The view beneath, blurred and darkened the way a dark frosted pane shows it.
QImage frostedBackdrop(const QImage &shot)
{
    if (shot.isNull())
        return {};
    constexpr int shrink = 10;
    const QSize small = (shot.size() / shrink).expandedTo(QSize(2, 2));
    QImage image = shot.convertToFormat(QImage::Format_RGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Three box passes each way on the small picture come close to a wide Gaussian.
    blurColours(image, 2);
    // The dark pane: colours pulled toward their grey and down in light, then the warm tint.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const double grey = 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
            const auto mix = [&](int v) { return (0.75 * v + 0.25 * grey) * 0.55 + 8; };
            line[x] = qRgb(int(mix(qRed(c))), int(mix(qGreen(c))), int(mix(qBlue(c))));
        }
    }
    QPainter p(&image);
    p.fillRect(image.rect(), backdropTint);
    return image;
}

// A pause between the scene's steps, which with motion off is no pause (the steps still come
// one after another, on the next turn of the event loop).
double pause(double seconds)
{
    return Motion::isEnabled() ? seconds : 0;
}

} // namespace

PullOut::PullOut(ShelfEntry entry, LibraryAccess &library, Clock &clock, Actions actions, ArtworkStore &store,
                 QWidget *parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_library(library)
    , m_clock(clock)
    , m_actions(std::move(actions))
    , m_presence(m_frames, pullout::fadeSeconds, timing::easeInOut(), 0)
    , m_sleeveArt(700, store)
    , m_labelArt(store)
    , m_play(new PillButton(playTitle, PillLook::plate(true), this))
    , m_putBack(new PillButton(putBackTitle, PillLook::plate(false), this))
{
    attachPullOutAccessibility(*this);
    setFocusPolicy(Qt::StrongFocus);
    m_play->setEnabled(false);
    m_play->setDefault(true);
    connect(m_play, &QAbstractButton::clicked, this, &PullOut::play);
    connect(m_putBack, &QAbstractButton::clicked, this, &PullOut::putBack);
    m_showSpring.snapTo(0);
    m_slide.snapTo(0);

    m_sleeveArt.setEntry(m_entry);
    connect(&m_sleeveArt, &CoverArt::changed, this, qOverload<>(&QWidget::update));
    m_labelArt.setSource(m_entry.artworkURL, labelPixels);
    connect(&m_labelArt, &ArtworkLoader::imageChanged, this, qOverload<>(&QWidget::update));
    connect(&m_library, &LibraryAccess::waitUntilChanged, this, qOverload<>(&QWidget::update));
    m_labelArt.activate();

    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    hide();
    relayout();
    fadeButtons();
    fonts::onTextScaleChange(*this, [this] {
        relayout();
        update();
    });
}

PullOut::~PullOut() = default;

void PullOut::open()
{
    takeBackdrop();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_presence.setTarget(1);
    arrive();
}

void PullOut::recordSettled()
{
    m_play->setEnabled(canPlay());
    // The focus goes to "Play" unless the keyboard has already taken it to "Put it back".
    if (canPlay() && window()->focusWidget() == this)
        m_play->setFocus(Qt::OtherFocusReason);
    if (QAccessible::isActive())
        pulloutAccessibility::factsChanged(*this);
    update();
}

void PullOut::disappear()
{
    if (m_disappearing)
        return;
    m_disappearing = true;
    // The keys go back to the scene under it as it fades, and Tab no longer comes here.
    QWidget *focus = window()->focusWidget();
    const bool hadFocus = focus && (focus == this || isAncestorOf(focus));
    for (QWidget *button : {static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_putBack)})
        button->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    if (parentWidget() && hadFocus)
        parentWidget()->setFocus(Qt::OtherFocusReason);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_presence.setTarget(0);
}

bool PullOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parentWidget())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // A key that reaches the scene under the record (the focus was put there, or on one of its
    // parts) is the record's.
    if (event->type() == QEvent::KeyPress && !m_disappearing) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PullOut::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

std::optional<QString> PullOut::noticeText() const
{
    return pullout::recordNotice(m_record, m_failure, m_library.waitUntil(), m_clock.now());
}

void PullOut::relayout()
{
    const QSizeF window = size();
    m_titleLines = titleLines(m_entry.title, std::min(pullout::titleWidth, window.width()));
    pullout::TextHeights heights;
    heights.facts = QFontMetricsF(factsFont()).height();
    heights.title = QFontMetricsF(titleFont()).lineSpacing() * m_titleLines.size();
    heights.artist = QFontMetricsF(artistFont()).height();
    heights.buttons = m_play->faceSize().height();
    m_layout = pullout::layout(window, heights);
    m_backdrop = QImage();
    updateSleeveFrame();
    placeButtons();
}

void PullOut::placeButtons()
{
    m_play->placeFace(playButtonRect());
    m_putBack->placeFace(putBackButtonRect());
}

void PullOut::fadeButtons()
{
    // The buttons fade with the texts above them, and take no pointer while put away.
    const double opacity = m_presence.value() * std::clamp(shownValue(), 0.0, 1.0);
    for (PillButton *button : {m_play, m_putBack}) {
        button->setOpacity(opacity);
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !m_shown);
    }
}

QAbstractButton *PullOut::playButton() const
{
    return m_play;
}

QAbstractButton *PullOut::putBackButton() const
{
    return m_putBack;
}

QString PullOut::artistText() const
{
    return pullout::artistLine(m_entry);
}

// The arrival: forward at once, the disc out after a breath, then the record if it was not
// at hand.
void PullOut::arrive()
{
    m_record = m_library.cachedRecord(m_entry.item);
    if (m_record)
        recordSettled();
    setShown(true);
    QCoro::connect(secondsPassed(m_clock, pause(pullout::arrivalPause)), this, [this](bool passed) {
        if (passed)
            slideOut();
    });
}

void PullOut::slideOut()
{
    if (m_closing)
        return;
    m_spinFrom = addSeconds(m_clock.now(), pullout::slideOutSeconds);
    slideDisc(true);
    if (m_record)
        return;
    // Without its record the scene can still be put back; "Play" stays off, and the scene says
    // why.
    QCoro::connect(recordOrFailure(m_library, m_entry.item, u"The record could not be loaded."_s), this,
                   [this](RecordAnswer answer) {
                       m_record = std::move(answer.record);
                       m_failure = std::move(answer.failure);
                       recordSettled();
                   });
}

void PullOut::setShown(bool shown)
{
    m_shown = shown;
    if (shown) {
        m_hide.reset();
        m_showSpring.setTarget(1);
    } else {
        const double from = shownValue();
        m_hide.emplace(m_frames, pullout::hideSeconds, timing::easeIn(), from);
        m_hide->setTarget(0);
    }
    fadeButtons();
}

void PullOut::slideDisc(bool out)
{
    const double from = m_slide.value();
    if (out) {
        m_slide.restart(from, 1, pullout::slideOutSeconds, pullout::slideOutCurve());
    } else {
        m_angleAtSlideIn = from > 0 ? discAngle() / from : 0;
        m_slide.restart(from, 0, pullout::slideInSeconds, pullout::slideInCurve());
    }
    m_discOut = out;
    // Out, the disc turns for as long as it stays out, unless nothing is to move.
    if (out && Motion::isEnabled())
        m_frames.start();
}

double PullOut::shownValue() const
{
    return m_hide ? m_hide->value() : m_showSpring.value();
}

double PullOut::stageScale() const
{
    return pullout::stageScaleHidden + (1 - pullout::stageScaleHidden) * shownValue();
}

double PullOut::discAngle() const
{
    const double out = m_slide.value();
    // Out, the disc turns with the clock; the turn it had is wound back as it slides home.
    if (m_discOut && !Motion::isEnabled())
        return 0;
    if (m_discOut)
        return out * pullout::spinAngle(secondsBetween(m_spinFrom, m_clock.now()));
    return out * m_angleAtSlideIn;
}

QRectF PullOut::discRect() const
{
    const QRectF disc = m_layout.discAt(m_slide.value());
    const double scale = stageScale();
    const QPointF c = m_layout.stage.center();
    return QRectF(c + (disc.topLeft() - c) * scale, disc.size() * scale);
}

QRect PullOut::turningRect() const
{
    const QRectF disc = discRect();
    // The label's square at any angle stays within the circle about its corners.
    const double reach = disc.width() * LooseDiscRenderer::labelFraction / 2 * M_SQRT2 + 2;
    return QRectF(disc.center() - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
}

void PullOut::updateSleeveFrame()
{
    const double scale = stageScale();
    const QPointF c = m_layout.stage.center();
    const QRectF local(c + (m_layout.sleeve.topLeft() - c) * scale, m_layout.sleeve.size() * scale);
    const QPointF origin = window() == this ? QPointF() : QPointF(mapTo(window(), QPoint(0, 0)));
    m_sleeveFrame = local.translated(origin);
}

void PullOut::putBack()
{
    if (m_closing)
        return;
    // The buttons stay as they are while the record goes: disabling the focused one would send
    // the focus, and a screen reader's voice, to the other on the way out. `m_closing` keeps
    // them from acting twice.
    m_closing = true;
    slideDisc(false);
    finishPutBack();
}

void PullOut::play()
{
    if (!m_record || m_closing)
        return;
    m_closing = true;
    Record record = *m_record;
    slideDisc(false);
    finishPlay(std::move(record));
}

void PullOut::finishPutBack()
{
    QCoro::connect(secondsPassed(m_clock, pause(pullout::slideInSeconds)), this, [this](bool passed) {
        if (!passed)
            return;
        setShown(false);
        QCoro::connect(secondsPassed(m_clock, pause(pullout::closeAfter - pullout::slideInSeconds)), this, [this](bool hidden) {
            // A copy: closing may end the pull-out.
            const auto close = m_actions.close;
            if (hidden && close)
                close();
        });
    });
}

void PullOut::finishPlay(Record record)
{
    QCoro::connect(secondsPassed(m_clock, pause(pullout::slideInSeconds)), this, [this, record = std::move(record)](bool passed) {
        if (!passed)
            return;
        updateSleeveFrame();
        // A copy: closing may end the pull-out.
        const Actions actions = m_actions;
        if (actions.putOnTurntable)
            actions.putOnTurntable(m_entry, record, m_sleeveFrame);
        if (actions.close)
            actions.close();
    });
}

void PullOut::advanceFrame()
{
    // The stage is drawn in the frame its spring comes to rest in too.
    const bool stageMoving = m_showSpring.isMoving() || (m_hide && m_hide->isMoving());
    m_frames.next();
    const bool fading = m_presence.isMoving();
    const bool sliding = m_slide.isMoving();

    if (m_disappearing && !fading) {
        m_frames.settle();
        hide();
        deleteLater();
        return;
    }
    setAttribute(Qt::WA_OpaquePaintEvent, !m_disappearing && !fading && m_presence.target() == 1);
    fadeButtons();

    if (stageMoving || fading || sliding) {
        updateSleeveFrame();
        update();
    } else if (m_discOut) {
        update(turningRect());
    }
    // The disc out alone turns a fraction of a pixel a frame: half the display's rate shows it
    // as smoothly.
    m_frames.setSteady(m_discOut && !stageMoving && !fading && !sliding);
    if (!m_discOut || !Motion::isEnabled())
        m_frames.stop();
}

// Drawing.

void PullOut::takeBackdrop()
{
    QWidget *beneath = parentWidget();
    if (!beneath)
        return;
    m_blurred = frostedBackdrop(beneath->grab().toImage());
    m_backdrop = QImage();
}

const QImage &PullOut::backdrop(qreal dpr)
{
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_backdrop.size() != pixels || m_backdrop.devicePixelRatio() != dpr) {
        if (m_blurred.isNull()) {
            m_backdrop = QImage(pixels, QImage::Format_RGB32);
            m_backdrop.fill(QColor(18, 15, 12));
        } else {
            m_backdrop = m_blurred.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_backdrop.setDevicePixelRatio(dpr);
    }
    return m_backdrop;
}

const Sprite &PullOut::sleeveSprite(qreal dpr)
{
    const double s = m_layout.size;
    const QImage &cover = m_sleeveArt.image(s, dpr);
    return m_sleeve.get({s, cover.cacheKey()}, dpr, [&] {
        QPainterPath square;
        square.addRect(QRectF(0, 0, s, s));
        const Sprite shadow = softShadow(square, 30, QColor(0, 0, 0, 153), QPointF(0, 24), dpr);
        const QRectF bounds = QRectF(0, 0, s, s).united(QRectF(shadow.origin, shadow.logicalSize()));
        QImage image = makeCanvas(bounds.size(), dpr);
        QPainter p(&image);
        prepare(p);
        p.translate(-bounds.topLeft());
        shadow.draw(p);
        p.drawImage(QRectF(0, 0, s, s), cover);
        // Light from the upper left on the board of the sleeve, and its worn edge.
        QLinearGradient sheen(QPointF(0, 0), QPointF(s, s));
        sheen.setColorAt(0, QColor(255, 255, 255, 30));
        sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
        sheen.setColorAt(1, QColor(0, 0, 0, 36));
        p.fillRect(QRectF(0, 0, s, s), sheen);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(0.5, 0.5), QPointF(s - 0.5, 0.5));
        p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, s - 0.5));
        p.end();
        return Sprite{image, bounds.topLeft()};
    });
}

QRectF PullOut::playButtonRect() const
{
    const QSizeF play = m_play->faceSize();
    const QSizeF back = m_putBack->faceSize();
    const double left = width() / 2.0 - (play.width() + buttonSpacing + back.width()) / 2;
    return {QPointF(left, m_layout.buttonsTop), play};
}

QRectF PullOut::putBackButtonRect() const
{
    const QRectF play = playButtonRect();
    return {QPointF(play.right() + buttonSpacing, play.top()), m_putBack->faceSize()};
}

void PullOut::paintScene(QPainter &painter, qreal dpr, const QRectF &exposed)
{
    painter.save();
    painter.setOpacity(m_presence.value());
    const QImage &back = backdrop(dpr);
    painter.drawImage(exposed, back, QRectF(exposed.topLeft() * dpr, exposed.size() * dpr));

    // The stage: disc behind, sleeve in front.
    painter.save();
    prepare(painter);
    const double scale = stageScale();
    const QPointF c = m_layout.stage.center();
    painter.translate(c);
    painter.scale(scale, scale);
    painter.translate(-c);
    const QRectF disc = m_layout.discAt(m_slide.value());
    const bool discShows = m_slide.value() > 0 || m_slide.isMoving();
    const QRectF sleeveArea =
        QRectF(c + (m_layout.sleeve.topLeft() - c) * scale, m_layout.sleeve.size() * scale).adjusted(-60, -60, 60, 80);
    // The label turns every frame: in short bands its scaled and turned images stay on this
    // thread rather than go to Qt's pool and back. The sleeve is drawn only in the bands it reaches.
    const QTransform toWindow = painter.transform();
    paintInShortBands(painter, toWindow.inverted().mapRect(exposed), [&](const QRectF &band) {
        if (discShows)
            m_disc.paint(painter, disc, discAngle(), m_labelArt.image(), dpr);
        if ((toWindow.mapRect(band) & exposed).intersects(sleeveArea))
            sleeveSprite(dpr).draw(painter, m_layout.sleeve.topLeft());
    });
    painter.restore();

    // The texts (the buttons over them are widgets of their own).
    const double textOpacity = std::clamp(shownValue(), 0.0, 1.0);
    const QRectF textArea(m_layout.facts.topLeft(), QPointF(width(), m_layout.buttonsTop + 40));
    if (textOpacity > 0 && exposed.intersects(textArea)) {
        painter.setOpacity(painter.opacity() * textOpacity);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (const std::optional<QString> notice = noticeText()) {
            painter.setFont(noticeFont());
            painter.setPen(textColour);
            const QString line = QFontMetricsF(noticeFont()).elidedText(*notice, Qt::ElideRight, m_layout.facts.width() - 32);
            painter.drawText(m_layout.facts.adjusted(0, -4, 0, 4), Qt::AlignHCenter | Qt::AlignVCenter, line);
        } else {
            painter.setFont(factsFont());
            painter.setPen(secondaryText);
            // In capitals on the sleeve; a screen reader reads the line as written.
            painter.drawText(m_layout.facts, Qt::AlignHCenter | Qt::AlignVCenter, factsText().toUpper());
        }
        painter.setFont(titleFont());
        painter.setPen(textColour);
        const double lineHeight = QFontMetricsF(titleFont()).lineSpacing();
        for (qsizetype i = 0; i < m_titleLines.size(); ++i)
            painter.drawText(QRectF(m_layout.title.left(), m_layout.title.top() + i * lineHeight, m_layout.title.width(),
                                    lineHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter, m_titleLines.at(i));
        painter.setFont(artistFont());
        painter.setPen(secondaryText);
        const QString artist = QFontMetricsF(artistFont())
                                   .elidedText(pullout::artistLine(m_entry), Qt::ElideRight, m_layout.artist.width() - 40);
        painter.drawText(m_layout.artist, Qt::AlignHCenter | Qt::AlignVCenter, artist);
    }
    painter.restore();
}

void PullOut::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintScene(painter, devicePixelRatioF(), event->rect());
}

// Input.

bool PullOut::isOnButton(QPointF point) const
{
    return m_shown && (playButtonRect().contains(point) || putBackButtonRect().contains(point));
}

bool PullOut::isOnScene(QPointF point) const
{
    const QRectF sleeve = m_sleeveFrame.translated(-(window() == this ? QPointF() : QPointF(mapTo(window(), QPoint(0, 0)))));
    if (sleeve.contains(point))
        return true;
    const QRectF disc = discRect();
    if (QLineF(point, disc.center()).length() <= disc.width() / 2)
        return true;
    const QRectF texts(QPointF(m_layout.title.left(), m_layout.facts.top()),
                       QPointF(m_layout.title.right(), m_layout.artist.bottom()));
    return texts.contains(point) || isOnButton(point);
}

void PullOut::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!isOnScene(event->position()))
        putBack();
}

void PullOut::keyPressEvent(QKeyEvent *event)
{
    if (m_disappearing) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        putBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The focused button, or "Play", the default.
        if (event->isAutoRepeat())
            break;
        QWidget *focus = window()->focusWidget();
        if (focus == m_putBack)
            m_putBack->click();
        else if (m_play->isEnabled())
            m_play->click();
        break;
    }
    default:
        break;
    }
    event->accept();
}

bool PullOut::focusNextPrevChild(bool next)
{
    if (m_disappearing)
        return QWidget::focusNextPrevChild(next);
    // Tab moves between the two buttons and never leaves the record while it is out.
    QList<QWidget *> stops;
    for (PillButton *button : {m_play, m_putBack})
        if (button->isEnabled())
            stops.append(button);
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(window()->focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : ((at + (next ? 1 : -1)) % count + count) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace velloran
