// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/LibraryStatePlate.h"

#include "controls/ControlColours.h"
#include "controls/PillButton.h"
#include "core/ConnectEach.h"
#include "model/LibraryAccess.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

constexpr int paddingX = 16;
constexpr int plainHeight = 34;
constexpr int buttonInset = 4;
constexpr int buttonGap = 12;
// The widest the plate grows, and the margin it keeps from the scene's sides.
constexpr int widest = 640;
constexpr int sideMargin = 24;

QFont plateFont()
{
    return fonts::text(fonts::sans(), 13);
}

} // namespace

LibraryStatePlate::LibraryStatePlate(LibraryAccess &library, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_clock(clock)
    , m_retry(new PillButton(u"Try again"_s, false, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The plate's font follows plateFont, which the font() calls in place() and paintEvent read.
    fonts::setTextFont(*this, plateFont);
    fonts::onTextScaleChange(*this, [this] {
        place();
        update();
    });
    // Connect asks for the account again. Either kind of try again starts a load.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_text && m_text->action == PlateText::Action::connect)
            m_library.connectAgain();
        else
            m_library.load();
    });
    // Every library change that can alter the plate's words recomputes them.
    connectEach(&m_library, this, &LibraryStatePlate::follow, &LibraryAccess::entriesChanged,
                &LibraryAccess::isLoadingChanged, &LibraryAccess::errorChanged, &LibraryAccess::loadProgressChanged,
                &LibraryAccess::waitUntilChanged, &LibraryAccess::retryChanged, &LibraryAccess::sessionChanged);
    parent->installEventFilter(this);
    // The first follow() shows or hides the plate to match the library as it already stands.
    follow();
}

void LibraryStatePlate::setSceneNote(std::optional<QString> note)
{
    // An equal note changes nothing, so no recompute is needed.
    if (note == m_sceneNote)
        return;
    m_sceneNote = std::move(note);
    follow();
}

void LibraryStatePlate::follow()
{
    // Aggregate initialisation fills LibraryState in the order of its declared fields, so these
    // values must keep that order.
    const LibraryState state{!m_library.entries().isEmpty(), m_library.isLoading(), m_library.loadProgress(),
                             m_library.waitUntil(), m_library.error(), m_sceneNote, m_library.retryAt(),
                             m_library.isRetrying(), m_library.sessionEnded()};
    // The words are worked out against the clock's time at this call.
    m_text = libraryPlateText(state, m_clock.now());
    setToolTip(m_text ? m_text->text : QString());
    // A screen reader reads the plate's words with its button.
    setAccessibleName(m_text ? m_text->text : QString());
    setVisible(m_text.has_value());
    place();
    update();
}

void LibraryStatePlate::place()
{
    // With nothing to say, the hidden plate keeps its old geometry.
    if (!m_text)
        return;
    const QWidget *scene = parentWidget();
    const bool retry = m_text->offersAction();
    if (retry)
        m_retry->setText(plateActionLabel(m_text->action));
    m_retry->setVisible(retry);
    const QSize button = m_retry->sizeHint();
    const int room = std::max(0, std::min(widest, scene->width() - 2 * sideMargin));
    // With a button, the right padding gives way to gap, button and inset. A 90-wide button gives
    // 2·16 + 12 + 90 − 16 + 4 = 122.
    const int extra = 2 * paddingX + (retry ? buttonGap + button.width() - paddingX + buttonInset : 0);
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text->text)));
    // Text too long for the room is elided when painted.
    const int width = std::min(room, textWidth + extra);
    // A plate with a button is the button's height plus 4 above and below. Without one, it is the
    // line height plus 16, never under 34.
    const int height = retry ? button.height() + 2 * buttonInset
                             : std::max(plainHeight, int(std::ceil(QFontMetricsF(font()).height())) + 16);
    setGeometry((scene->width() - width) / 2, top, width, height);
    // The button sits 4 from the plate's right and top.
    m_retry->setGeometry(width - buttonInset - button.width(), buttonInset, button.width(), button.height());
}

int LibraryStatePlate::textRight() const
{
    return m_text && m_text->offersAction() ? m_retry->x() - buttonGap : width() - paddingX;
}

QString LibraryStatePlate::elidedText() const
{
    if (!m_text)
        return {};
    // The text is cut to the width between the left padding and textRight(), never below 0.
    return QFontMetricsF(font()).elidedText(m_text->text, Qt::ElideRight, std::max(0, textRight() - paddingX));
}

bool LibraryStatePlate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void LibraryStatePlate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the plate a pill at any height.
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, panel::glass());
    p.strokePath(shape, QPen(panel::hairline(), 1));
    p.setFont(font());
    p.setPen(panel::bright());
    p.drawText(QRectF(paddingX, 0, std::max(0, textRight() - paddingX), height()), Qt::AlignVCenter | Qt::AlignLeft,
               elidedText());
}

} // namespace velloran
