// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/SleeveBack.h"

#include "core/ConnectEach.h"
#include "model/LibraryAccess.h"
#include "model/RecordFetch.h"
#include "playback/DeckChanges.h"
#include "playback/Turntable.h"
#include "controls/PillButton.h"
#include "controls/RowButton.h"
#include "paint/TextScaleFollowing.h"
#include "scenes/sleeveback/ChooserFilter.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/sleeveback/RecordChooser.h"
#include "scenes/sleeveback/RecordFace.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// The first control of a face in the order Tab visits them.
QWidget *firstStop(QWidget *content)
{
    for (QWidget *next = content->nextInFocusChain(); next != content && content->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && !next->isHidden())
            return next;
    }
    return nullptr;
}

// Where the keyboard starts on a face: the chooser's filter; on the record's face the track
// playing, else the main action; the first stop when none of them can take it.
QWidget *startStop(QWidget *content)
{
    QWidget *start = nullptr;
    if (qobject_cast<RecordChooser *>(content)) {
        if (auto *filter = content->findChild<ChooserFilter *>(); filter && !filter->isHidden())
            start = filter;
    } else if (content) {
        for (RowButton *row : content->findChildren<RowButton *>())
            if (row->isHighlighted() && row->objectName().startsWith(u"track-"_s)) {
                start = row;
                break;
            }
        // The pills come with the main action first.
        if (const auto *pills = content->findChild<QWidget *>(u"pills"_s); pills && !start)
            start = pills->findChild<PillButton *>();
    }
    if (start && start->isEnabled())
        return start;
    return content ? firstStop(content) : nullptr;
}

} // namespace

SleeveBack::SleeveBack(Turntable &turntable, LibraryAccess &library, ArtworkStore &store, QWidget *parent,
                       bool startsOpen)
    : QWidget(parent)
    , m_turntable(turntable)
    , m_controller(turntable.controller())
    , m_library(library)
    , m_store(store)
    , m_scroll(new QScrollArea(this))
    , m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, panel::drawerBase());
    dark.setColor(QPalette::WindowText, panel::bright());
    dark.setColor(QPalette::Text, panel::bright());
    dark.setColor(QPalette::ButtonText, panel::bright());
    dark.setColor(QPalette::Base, panel::drawerBase());
    dark.setColor(QPalette::Highlight, panel::ember());
    setPalette(dark);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard goes to the controls inside, never to the scroll area itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    QPalette clear = m_scroll->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->viewport()->setPalette(clear);

    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &SleeveBack::escape);

    // What the panel shows: the record and its sides, where the deck is, what plays, and
    // the library's entries. How the deck moves (the arm in the hand, the pitch, the
    // position) shows nowhere here.
    connectDeckState(m_turntable, this, &SleeveBack::scheduleRebuild);
    connectEach(&m_library, this, &SleeveBack::scheduleRebuild,
                &LibraryAccess::entriesChanged,
                &LibraryAccess::isLoadingChanged,
                &LibraryAccess::errorChanged);
    m_closed = !startsOpen;
    rebuildNow();
    // Every label is made anew in the desktop's new font size, the chooser's too.
    fonts::onTextScaleChange(*this, [this] {
        m_remakeChooser = true;
        rebuildNow();
    });
}

SleeveBack::~SleeveBack() = default;

void SleeveBack::setPinned(bool pinned)
{
    if (m_pinned == pinned)
        return;
    m_pinned = pinned;
    Q_EMIT pinnedChanged(pinned);
    scheduleRebuild();
}

void SleeveBack::setOpen(bool open)
{
    m_escape->setEnabled(open);
    m_closed = !open;
    if (open && m_stale)
        rebuildNow();
}

void SleeveBack::setShowingLibrary(bool showing)
{
    if (m_showingLibrary == showing)
        return;
    m_showingLibrary = showing;
    rebuildNow();
}

sleeveback::Face SleeveBack::face() const
{
    return sleeveback::face(m_showingLibrary, m_turntable.record().has_value());
}

void SleeveBack::escape()
{
    if (sleeveback::escape(m_showingLibrary, m_turntable.record().has_value()) == sleeveback::Escape::showRecord)
        setShowingLibrary(false);
    else
        Q_EMIT closeRequested();
}

void SleeveBack::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_rebuildPending)
                return;
            // The deck moved on in a way the record's face does not show (the motor, the
            // light, a side starting that was already marked): the face stays as it is.
            const auto *shown = qobject_cast<RecordFace *>(m_scroll->widget());
            if (shown && !m_closed && face() == sleeveback::Face::record && m_turntable.record()
                && shown->state() == RecordFace::stateOf(m_turntable, m_pinned)) {
                m_rebuildPending = false;
                return;
            }
            rebuildNow();
        },
        Qt::QueuedConnection);
}

void SleeveBack::rebuildNow()
{
    m_rebuildPending = false;
    if (m_closed) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // The chooser shown already is brought up to date in place: its list keeps its rows, its
    // current row and its scroll, and the keyboard stays where it is.
    if (face() == sleeveback::Face::chooser && !std::exchange(m_remakeChooser, false)) {
        if (auto *chooser = qobject_cast<RecordChooser *>(m_scroll->widget())) {
            chooser->refresh(m_pinned);
            return;
        }
    }
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The face is made anew; the keyboard stays on the control of the same name, or on the
    // first one of the face when that is gone.
    const QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused && m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused);
    const QString focusedName = hadFocus ? focused->objectName() : QString();
    QWidget *content;
    if (face() == sleeveback::Face::chooser) {
        auto *chooser = new RecordChooser(m_turntable, m_library, m_store, m_pinned, m_chooserFilter);
        connect(chooser, &RecordChooser::filterTextChanged, this, [this](const QString &text) { m_chooserFilter = text; });
        connect(chooser, &RecordChooser::picked, this, [this](const ShelfEntry &entry) { pick(entry); });
        connect(chooser, &RecordChooser::recordRequested, this, [this] { setShowingLibrary(false); });
        connect(chooser, &RecordChooser::pinToggled, this, [this] { setPinned(!m_pinned); });
        connect(chooser, &RecordChooser::closeRequested, this, &SleeveBack::closeRequested);
        content = chooser;
    } else {
        // Back on the record's face, the next visit to the chooser starts with every record.
        m_chooserFilter.clear();
        auto *record = new RecordFace(m_turntable, m_pinned);
        connect(record, &RecordFace::chooserRequested, this, [this] { setShowingLibrary(true); });
        connect(record, &RecordFace::pinToggled, this, [this] { setPinned(!m_pinned); });
        connect(record, &RecordFace::closeRequested, this, &SleeveBack::closeRequested);
        content = record;
    }
    const bool sameFace = m_scroll->widget() && m_scroll->widget()->objectName() == content->objectName();
    // With the keyboard on the old face, the new one is shown first and takes the keyboard
    // before the old one goes: the focus goes straight from the old control to its successor,
    // and nothing is told of a control about to be deleted.
    QWidget *focusNext = nullptr;
    if (hadFocus) {
        content->setParent(m_scroll->viewport());
        content->show();
        QWidget *again = focusedName.isEmpty() ? nullptr : content->findChild<QWidget *>(focusedName);
        focusNext = again && again->focusPolicy() & Qt::TabFocus ? again : startStop(content);
        if (focusNext)
            focusNext->setFocus(Qt::TabFocusReason);
    }
    m_scroll->setWidget(content);
    // The scroll area fills its content by default; here the glass behind must show.
    content->setAutoFillBackground(false);
    if (sameFace)
        m_scroll->verticalScrollBar()->setValue(scrolled);
    else if (focusNext)
        m_scroll->ensureWidgetVisible(focusNext);
}

void SleeveBack::focusStart()
{
    if (QWidget *start = startStop(m_scroll->widget())) {
        start->setFocus(Qt::TabFocusReason);
        m_scroll->ensureWidgetVisible(start);
    }
}

void SleeveBack::pick(const ShelfEntry &entry)
{
    // A record that can't be fetched changes nothing here: the panel keeps its list and the
    // row may be picked again. Failures of the library itself show as its own error in the
    // chooser, and playback failures on the record face; a passing network fault on one
    // pick is no reason to replace what the panel shows.
    QCoro::connect(recordOrNothing(m_library, entry.item), this, [this](std::optional<Record> record) {
        if (!record)
            return;
        m_turntable.place(*record);
        setShowingLibrary(false);
    });
}

void SleeveBack::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 20, 20);
    // Smoked glass, warmer at the top where the lamp catches it. Without a blur behind it,
    // any see-through would only show the deck as a ghost, so it is solid.
    QLinearGradient glass(0, 0, 0, box.height());
    glass.setColorAt(0.0, panel::drawerGlassTop());
    glass.setColorAt(1.0, panel::drawerGlassBottom());
    p.fillPath(shape, glass);
    QPainterPath edge;
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 19.5, 19.5);
    p.strokePath(edge, QPen(panel::drawerEdge(), 1));
}

} // namespace velloran
