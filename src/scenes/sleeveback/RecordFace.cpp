// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/RecordFace.h"

#include "controls/ControlButton.h"
#include "controls/GlassIconButton.h"
#include "controls/PillButton.h"
#include "controls/RowButton.h"
#include "controls/SegmentedControl.h"
#include "paint/Fonts.h"
#include "playback/Turntable.h"
#include "scenes/sleeveback/FlowRow.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/sleeveback/PanelHeader.h"
#include "scenes/sleeveback/SleeveBackParts.h"
#include "scenes/sleeveback/SleeveBackRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace velloran {

using namespace Qt::StringLiterals;
using sleeveback::Pill;

namespace {

// `tracking` is added as absolute extra space between letters.
QFont tracked(const QString &family, double size, double tracking, int weight = QFont::Normal)
{
    QFont font = fonts::text(family, size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// "‹ RECORDS": the way from the record to the chooser.
class BackLink : public ControlButton {
public:
    BackLink(const QString &title, QWidget *parent)
        : ControlButton(parent)
    {
        setText(title);
        // The screen reader gets the title in sentence case rather than the capitals that are
        // drawn.
        setAccessibleName(sleeveback::sentenceCase(title));
        setFont(tracked(fonts::mono(), 11, 1.54, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The width is the text's advance plus 16: 12 for the chevron inset and 4 to spare. The
        // height is the text height plus 6, but at least 22.
        return {int(metrics.horizontalAdvance(text())) + 16, std::max(22, int(std::ceil(metrics.height())) + 6)};
    }

protected:
    QPainterPath focusShape() const override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        return shape;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Bright while pressed, hovered or showing its focus ring, and dim otherwise.
        const QColor ink = isDown() || isHovered() || showsFocusRing() ? panel::bright() : panel::dim();
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double mid = height() / 2.0;
        QPainterPath chevron;
        // A left-pointing chevron 3.5 wide and 8 tall, centred on the middle line.
        chevron.moveTo(5, mid - 4);
        chevron.lineTo(1.5, mid);
        chevron.lineTo(5, mid + 4);
        p.drawPath(chevron);
        p.setFont(font());
        // The text starts at x = 12, to the right of the chevron.
        p.drawText(QRectF(12, 0, width() - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The heading and track rows of one side.
class SideList : public QWidget {
public:
    SideList(const Record &record, const Side &side, Turntable &turntable, QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *heading = new QHBoxLayout;
        heading->setContentsMargins(8, 0, 8, 4);
        heading->addWidget(panelLabel(sleeveback::sideHeading(side), tracked(fonts::mono(), 11, 1.54, QFont::Medium),
                                      panel::dim(), this));
        heading->addStretch(1);
        heading->addWidget(panelLabel(durationText(side.durationMs), fonts::text(fonts::mono(), 11), panel::faint(), this));
        column->addLayout(heading);

        const PlaybackController &controller = turntable.controller();
        for (qint64 i = 0; i < side.tracks.size(); ++i) {
            const Track &track = side.tracks[i];
            // This one test decides the ember number, the medium title and the "Playing"
            // description.
            const bool current = sleeveback::isCurrentTrack(controller, record.id, side.index, i);
            auto *row = new RowButton(current, this);
            // Named by side index and track index, such as "track-1-3", so each row can be found
            // by name.
            row->setObjectName(u"track-%1-%2"_s.arg(side.index).arg(i));
            row->setAccessibleName(sleeveback::trackRowName(i, track, record.kind == Record::Kind::playlist));
            if (current)
                row->setAccessibleDescription(u"Playing"_s);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(8, 6, 8, 6);
            line->setSpacing(6);
            // Tracks are shown numbered from 1, though i counts from 0.
            QLabel *number = panelLabel(QString::number(i + 1), fonts::text(fonts::mono(), 11),
                                        current ? panel::ember() : panel::faint(), row);
            number->setFixedWidth(24);
            line->addWidget(number, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            texts->addWidget(new WrappingLabel(
                track.title, fonts::text(fonts::sans(), 13.5, current ? QFont::Medium : QFont::Normal), panel::bright(), row));
            // An artist line appears only for playlists, and only when the track has an artist.
            if (record.kind == Record::Kind::playlist && !track.artist.isEmpty())
                texts->addWidget(new WrappingLabel(track.artist, fonts::text(fonts::sans(), 11.5), panel::dim(), row));
            line->addLayout(texts, 1);
            line->addWidget(panelLabel(durationText(track.durationMs), fonts::text(fonts::mono(), 11), panel::dim(), row),
                            0, Qt::AlignTop);
            const qint64 sideIndex = side.index;
            // The click captures a QPointer and the indices by value, so a click after the
            // turntable is gone does nothing.
            QPointer<Turntable> deck(&turntable);
            connect(row, &QAbstractButton::clicked, row, [deck, sideIndex, i] {
                if (deck)
                    deck->play(sideIndex, false, i);
            });
            column->addWidget(row);
        }
    }
};

QWidget *pillRow(const QList<Pill> &pills, Turntable &turntable, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The pills wrap onto new rows with 8 between them when the panel is narrow.
    auto *flow = new FlowRowLayout(8, row);
    QPointer<Turntable> deck(&turntable);
    for (const Pill &pill : pills) {
        auto *button = new PillButton(pill.title, pill.primary, row);
        // Named for the keyboard to find it again when the face is made anew.
        button->setObjectName(u"pill-"_s + pill.title);
        flow->addWidget(button);
        QObject::connect(button, &QAbstractButton::clicked, row, [deck, pill] {
            if (!deck)
                return;
            switch (pill.action) {
            case Pill::Action::liftNeedle:
                // The needle lifts only while playback is active; otherwise the click does
                // nothing.
                if (deck->controller().isActive())
                    deck->controller().pause();
                break;
            case Pill::Action::putItOn:
                // Starts side 0 at track 0.
                deck->play(0, true, 0);
                break;
            case Pill::Action::flip:
                // Plays the pill's own side from its first track.
                deck->play(pill.side, false, 0);
                break;
            case Pill::Action::backInSleeve:
                deck->putAway();
                break;
            }
        });
    }
    return row;
}

} // namespace

RecordFace::State RecordFace::stateOf(const Turntable &turntable, bool pinned)
{
    const PlaybackController &player = turntable.controller();
    State state;
    // The record is dereferenced unchecked, so a record must be on the deck; the constructor
    // relies on the same thing.
    state.record = *turntable.record();
    state.at45 = turntable.at45();
    state.pinned = pinned;
    state.pills = sleeveback::pills(turntable);
    state.sideOver = sleeveback::sideOverNotice(state.record, turntable.sideOver());
    state.error = player.lastError();
    // `current` is set only when the player's position is a track of this record; otherwise it
    // stays at its default.
    if (sleeveback::isCurrentTrack(player, state.record.id, player.sideIndex(), player.trackIndex()))
        state.current = std::pair(player.sideIndex(), player.trackIndex());
    state.autoFlip = player.autoFlip();
    return state;
}

RecordFace::RecordFace(Turntable &turntable, bool pinned, QWidget *parent)
    : QWidget(parent)
    , m_state(stateOf(turntable, pinned))
{
    setObjectName(u"record-face"_s);
    setAccessibleName(u"Sleeve"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 16, 22);
    layout->setSpacing(16);
    // As in stateOf, a record must be on the deck.
    const Record &record = *turntable.record();

    auto *titles = new QWidget;
    auto *column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *records = new BackLink(u"RECORDS"_s, titles);
    records->setObjectName(u"records"_s);
    records->setToolTip(u"Your records"_s);
    connect(records, &QAbstractButton::clicked, this, &RecordFace::chooserRequested);
    column->addWidget(records, 0, Qt::AlignLeft);
    column->addSpacing(6);
    auto *facts = new FractionLabel(sleeveback::factsLine(record, turntable.at45()), tracked(fonts::mono(), 11, 1.54),
                                    panel::ember(), titles);
    facts->setObjectName(u"facts"_s);
    column->addWidget(facts);
    auto *title = new WrappingLabel(record.title, fonts::text(fonts::serif(), 38), panel::bright(), titles);
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    column->addWidget(new WrappingLabel(record.artist, fonts::text(fonts::sans(), 14), panel::dim(), titles));
    const DrawerButtons drawer = drawerButtons(pinned);
    connect(drawer.pin, &QAbstractButton::clicked, this, &RecordFace::pinToggled);
    connect(drawer.hide, &QAbstractButton::clicked, this, &RecordFace::closeRequested);
    // Only pin and hide go at the right; the way back to the chooser is the link among the titles.
    layout->addWidget(panelHeader(titles, {drawer.pin, drawer.hide}));

    // Made without a parent; addWidget reparents it to this face.
    QWidget *pills = pillRow(sleeveback::pills(turntable), turntable, nullptr);
    pills->setObjectName(u"pills"_s);
    layout->addWidget(pills);

    // The notice appears only when sideOverNotice returns one, and its button plays that side from
    // its first track.
    if (const auto notice = sleeveback::sideOverNotice(record, turntable.sideOver())) {
        auto *box = new Notice(notice->text, notice->button);
        box->setObjectName(u"side-over"_s);
        QPointer<Turntable> deck(&turntable);
        const qint64 side = notice->side;
        // The connection's context is the box, so it ends when the box is deleted.
        connect(box, &Notice::performed, box, [deck, side] {
            if (deck)
                deck->play(side, false, 0);
        });
        layout->addWidget(box);
    }
    PlaybackController &player = turntable.controller();
    if (const std::optional<QString> &error = player.lastError()) {
        // The error notice has no button.
        auto *box = new Notice(*error, {});
        box->setObjectName(u"error"_s);
        layout->addWidget(box);
    }

    // One list per side, each named "side-" with its side index.
    for (const Side &side : record.sides) {
        auto *list = new SideList(record, side, turntable, nullptr);
        list->setObjectName(u"side-%1"_s.arg(side.index));
        layout->addWidget(list);
    }

    auto *ending = new QWidget;
    auto *line = new QHBoxLayout(ending);
    line->setContentsMargins(8, 4, 0, 0);
    line->setSpacing(10);
    line->addWidget(panelLabel(u"At the end of a side"_s, fonts::text(fonts::sans(), 13), panel::dim(), ending));
    line->addStretch(1);
    auto *choice = new SegmentedControl(SegmentLook::panel(), {{u"Stop"_s, u"stop"_s}, {u"Flip"_s, u"flip"_s}}, ending);
    // Segment 1 is Flip, so it is selected while auto-flip is on.
    choice->setSelectedIndex(player.autoFlip() ? 1 : 0);
    choice->setObjectName(u"end-of-side"_s);
    choice->setAccessibleName(u"At the end of a side"_s);
    QPointer<PlaybackController> controller(&player);
    // Index 1 turns auto-flip on and any other index turns it off; the QPointer drops choices made
    // after the controller is gone.
    connect(choice, &SegmentedControl::indexChosen, choice, [controller](qsizetype index) {
        if (controller)
            controller->setAutoFlip(index == 1);
    });
    line->addWidget(choice);
    layout->addWidget(ending);
    // The stretch keeps the content at the top when the panel is taller than it.
    layout->addStretch(1);
}

} // namespace velloran
