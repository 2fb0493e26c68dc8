// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/TurntableAccessibility.h"

#include "controls/AccessibleParts.h"
#include "model/Record.h"
#include "playback/PlaybackController.h"
#include "playback/SoundOutputs.h"
#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/DeckMotion.h"
#include "scenes/deck/HardwareLabel.h"
#include "scenes/deck/PitchFader.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/StageKeys.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAccessibleActionInterface>

#include <cmath>

namespace velloran {

using namespace Qt::StringLiterals;
using Control = StageGestures::Control;

namespace {

// The tonearm's own actions.
const QString lowerAction = u"Lower the needle here"_s;
// These names are offered by partActions and matched back by value in doPartAction, so the string
// a reader picks must be the very text listed here.
const QString liftAction = u"Lift"_s;
const QString restAction = u"Back to rest"_s;

// The two controls that report a range and a value; every other control gets only the press and
// focus actions in partActions.
bool isSlider(Control control)
{
    return control == Control::pitchFader || control == Control::tonearm;
}

// Controls that hold on or off. The speed buttons also carry a checked state but are left out,
// because partRole reads them as radio buttons.
bool isSwitch(Control control)
{
    return control == Control::power || control == Control::startStop || control == Control::targetLight
        || control == Control::cueLever;
}

// Each fixed control's rectangle in stage coordinates, which StageFit maps into the window. The
// tonearm swings, so it falls through to an empty rectangle, and partRect takes its area from the
// arm's angle instead.
QRectF stageFrame(Control control)
{
    switch (control) {
    case Control::power:
        return deck::powerButtonFrame;
    case Control::startStop:
        return deck::startStopFrame;
    case Control::speed33:
        return deck::button33Frame;
    case Control::speed45:
        return deck::button45Frame;
    case Control::cueLever:
        return deck::cueLeverFrame;
    case Control::pitchFader:
        return deck::pitchFaderFrame;
    case Control::targetLight:
        return deck::targetLightFrame;
    case Control::tonearm:
        break;
    }
    return {};
}

// The stage: a group of the deck's controls, painted parts in the order Tab visits them.
class StageParts final : public AccessibleParts {
public:
    // Both references are kept without ownership, so the stage and its turntable must stay alive
    // as long as these parts are used.
    explicit StageParts(TabletopStage &stage)
        : AccessibleParts(stage)
        , m_stage(stage)
        , m_turntable(stage.turntable())
    {
    }

    // Parts are numbered by their place in StageKeys::stops(), so the Tab order and the order of
    // accessible parts are one list; a control missing from it gives -1.
    static int indexOf(Control control) { return int(StageKeys::stops().indexOf(control)); }

    QAccessible::Role role() const override { return QAccessible::Grouping; }

    // Only the name has a fallback, and only when the widget has no accessible name set; every
    // other text is left to AccessibleParts.
    std::optional<QString> text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_stage.accessibleName().isEmpty())
            return u"Turntable"_s;
        return std::nullopt;
    }

    // No child widget of the stage is offered to a reader; what it reads are the painted parts
    // listed below.
    bool readsWidget(const QWidget *) const override { return false; }

    int partCount() const override { return int(StageKeys::stops().size()); }

    QString partText(int index, QAccessible::Text t) const override
    {
        const Control control = controlAt(index);
        switch (t) {
        case QAccessible::Name:
            // When the stage has outputs and one of them is chosen, the fader's name carries that
            // note after a middle dot.
            if (control == Control::pitchFader && m_stage.outputs() && m_stage.outputs()->chosen())
                return StageGestures::name(control) + u" · not on a Connect device"_s;
            return StageGestures::name(control);
        case QAccessible::Value:
        // A slider's value in words, where Qt's AT-SPI bridge lets a reader have them: the
        // numbers alone say nothing of a side or a lead-in.
        case QAccessible::Description:
            return valueText(control);
        // Only the pitch fader and the tonearm have a key hint; every other control gets an empty
        // help text.
        case QAccessible::Help:
            return keysHelp(control);
        default:
            return {};
        }
    }

    QAccessible::Role partRole(int index) const override
    {
        const Control control = controlAt(index);
        // Sliders are checked first, then the speed pair as radio buttons, since partState keeps
        // exactly one of the two checked.
        if (isSlider(control))
            return QAccessible::Slider;
        if (control == Control::speed33 || control == Control::speed45)
            return QAccessible::RadioButton;
        // The switches read as Qt reads a checkable button: Qt 6.4 gives AT-SPI no checkable
        // state for a push button, so only this role tells a reader that it holds on or off.
        if (isSwitch(control))
            return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QRect partRect(int index) const override
    {
        const Control control = controlAt(index);
        const StageFit &fit = m_stage.fit();
        // The tonearm's box is the bounding rectangle of its drag area at the arm's current angle,
        // run through the fit's transform, so it follows the swing; toAlignedRect rounds outward
        // to cover the whole area.
        const QRectF area = control == Control::tonearm
            ? fit.transform().map(armdrag::area(m_stage.motion().arm())).boundingRect()
            : fit.toWindow(stageFrame(control));
        return area.toAlignedRect();
    }

    QAccessible::State partState(int index) const override
    {
        const Control control = controlAt(index);
        QAccessible::State s;
        s.invisible = !m_stage.isVisible();
        s.focusable = true;
        // A part reads as focused only while the stage widget holds focus and the keys point at
        // it, so no part claims focus once the keyboard is elsewhere.
        s.focused = m_stage.hasFocus() && m_stage.keys().focused() == control;
        switch (control) {
        case Control::power:
            s.checkable = true;
            s.checked = m_turntable.power();
            break;
        case Control::startStop:
            s.checkable = true;
            s.checked = m_turntable.motor();
            break;
        case Control::targetLight:
            s.checkable = true;
            s.checked = m_turntable.targetLight();
            break;
        case Control::speed33:
            s.checkable = true;
            // 33 is checked exactly when 45 is not, so the pair never reads both on or both off.
            s.checked = !m_turntable.at45();
            break;
        case Control::speed45:
            s.checkable = true;
            s.checked = m_turntable.at45();
            break;
        case Control::tonearm:
            // The arm reads as pressed while any drag angle is held, whether by a hand or by the
            // keys.
            s.pressed = m_turntable.dragAngle().has_value();
            break;
        case Control::cueLever:
            s.checkable = true;
            // The lever reads as checked while the needle is up.
            s.checked = needleUp();
            break;
        case Control::pitchFader:
            break;
        }
        return s;
    }

    int currentPart() const override { return indexOf(m_stage.keys().focused()); }

    int partAt(QPoint at) const override
    {
        // The window point is mapped back into stage coordinates before the stage is asked which
        // control lies there; -1 means no control.
        const std::optional<Control> control = m_stage.controlAt(m_stage.fit().toStage(QPointF(at)));
        return control ? indexOf(*control) : -1;
    }

    QStringList partActions(int index) const override
    {
        const Control control = controlAt(index);
        if (!isSlider(control))
            return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        QStringList actions{QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                            QAccessibleActionInterface::setFocusAction()};
        // The arm's extra actions follow its state: Lower while the keys hold it or the needle is
        // up, Lift only while the needle is down, and Back to rest unless it already rests.
        if (control == Control::tonearm) {
            if (m_stage.keys().heldArm() || needleUp())
                actions.append(lowerAction);
            if (needleDown())
                actions.append(liftAction);
            if (!atRest())
                actions.append(restAction);
        }
        return actions;
    }

    void doPartAction(int index, const QString &action) override
    {
        const Control control = controlAt(index);
        StageKeys &keys = m_stage.keys();
        // An arm held over the record goes back as soon as another control is used, as it does
        // when the keyboard leaves it.
        if (control != Control::tonearm && action != QAccessibleActionInterface::setFocusAction())
            keys.letArmGo();
        // An arm the keys hold is dropped; otherwise, with the needle up, the lever is worked
        // through cue(), the same call that Lift makes.
        if (action == lowerAction) {
            if (keys.heldArm())
                keys.lowerArm();
            else if (needleUp())
                m_turntable.cue();
        } else if (action == liftAction) {
            m_turntable.cue();
        } else if (action == restAction) {
            // The keys give up the arm first, so their hold does not keep it from being released
            // at the rest angle.
            keys.letArmGo();
            m_turntable.releaseArm(DeckMotion::restAngle);
        } else if (action == QAccessibleActionInterface::setFocusAction()) {
            keys.setFocused(control);
            // Key focus moves to the control before the widget takes focus, so currentPart and the
            // focused state already agree when focus arrives.
            m_stage.setFocus(Qt::OtherFocusReason);
        } else if (action == QAccessibleActionInterface::pressAction()) {
            keys.press(control);
        } else if (action == QAccessibleActionInterface::increaseAction()
                   || action == QAccessibleActionInterface::decreaseAction()) {
            // One step each way: the fader moves one step from its current pitch through
            // PitchFaderDrag::stepped, and the arm moves one key step.
            const int by = action == QAccessibleActionInterface::increaseAction() ? 1 : -1;
            if (control == Control::pitchFader)
                m_turntable.setPitch(PitchFaderDrag::stepped(m_turntable.pitch(), by));
            else
                keys.moveArm(by);
        }
    }

    // Return or Space presses a control, and Return lowers the arm, the same keys that keysHelp
    // names; other actions have no key.
    QStringList partActionKeys(int, const QString &action) const override
    {
        if (action == QAccessibleActionInterface::pressAction())
            return {u"Return"_s, u"Space"_s};
        if (action == lowerAction)
            return {u"Return"_s};
        return {};
    }

    // The pitch in percent; for the tonearm, how far through the side its stylus lies, in
    // percent (0 at the lead-in and at its rest).
    std::optional<Range> partRange(int index) const override
    {
        // The pitch runs symmetrically about 0 in tenths of a percent; the arm runs from 0 to 100
        // in armkeys::steps equal steps of 100 / steps each.
        switch (controlAt(index)) {
        case Control::pitchFader: return Range{-PitchFaderDrag::range, PitchFaderDrag::range, 0.1};
        case Control::tonearm: return Range{0, 100, 100.0 / armkeys::steps};
        default: return std::nullopt;
        }
    }

    double partValue(int index) const override
    {
        // An empty arm fraction counts as 0, so an arm at rest and an arm at the lead-in give the
        // same value.
        if (controlAt(index) == Control::pitchFader)
            return m_turntable.pitch();
        return armFraction().value_or(0) * 100;
    }

    void setPartValue(int index, double value) override
    {
        // The fader's value is snapped with a step of 0. The arm's percent is divided by 100 and
        // clamped, so 150 holds it at 1.0 and -5 at 0, and the keys then hold the arm at that
        // angle rather than lowering it.
        if (controlAt(index) == Control::pitchFader)
            m_turntable.setPitch(PitchFaderDrag::stepped(value, 0));
        else
            m_stage.keys().holdArm(armkeys::angleAt(std::clamp(value / 100, 0.0, 1.0)));
    }

private:
    // The index is used unchecked, so callers must pass a number from 0 to partCount() - 1.
    static Control controlAt(int index) { return StageKeys::stops()[index]; }

    // The stylus rides the groove of the side on the deck; it is up while the side pauses under
    // it, or while a hand or the keys hold the arm.
    bool needleDown() const
    {
        // Down needs all four at once: no held angle, the arm over the current side, not parked,
        // and the controller playing or starting.
        const PlaybackController::Status status = m_turntable.controller().status();
        return !m_turntable.dragAngle() && m_turntable.isOnCurrentSide() && !m_turntable.armParked()
            && (status == PlaybackController::Status::playing || status == PlaybackController::Status::starting);
    }
    bool needleUp() const
    {
        // Any held angle counts as up, even away from the record. The two tests are not opposites:
        // a parked arm is neither up nor down.
        return m_turntable.dragAngle()
            || (m_turntable.isOnCurrentSide() && !m_turntable.armParked()
                && m_turntable.controller().status() == PlaybackController::Status::paused);
    }
    // At rest means nothing holds the arm and armkeys::fractionAt finds no place on the side for
    // its angle.
    bool atRest() const { return !m_turntable.dragAngle() && !armFraction(); }

public:
    // Whether the needle went up or down since it was last asked.
    bool takeNeedleChange()
    {
        // m_needleWasUp starts out false, so a needle that is already up reports one change on the
        // first call; later repeats of the same state report none.
        const bool up = needleUp();
        const bool changed = up != m_needleWasUp;
        m_needleWasUp = up;
        return changed;
    }

private:

    // Where the tonearm is over the side: the angle the keys or the hand hold it at, else its own.
    std::optional<double> armFraction() const
    {
        // A held angle wins over the arm's drawn angle, so a reader hears where the keys or the
        // hand are taking it.
        const double arm = m_turntable.dragAngle().value_or(m_stage.motion().arm());
        return armkeys::fractionAt(arm);
    }

    QString valueText(Control control) const
    {
        if (control == Control::pitchFader) {
            // The pitch is rounded to one decimal, so 2.46 becomes 2.5 and reads "+2.5 %"; zero
            // gets no sign, and negative values carry their own minus.
            const double pitch = std::round(m_turntable.pitch() * 10) / 10;
            return (pitch > 0 ? u"+"_s : QString()) + QString::number(pitch, 'f', 1) + u" %"_s;
        }
        if (control == Control::cueLever)
            return needleUp() ? u"Needle up"_s : u"Needle down"_s;
        if (control != Control::tonearm)
            return {};
        const std::optional<double> fraction = armFraction();
        if (!fraction)
            return u"At rest"_s;
        const std::optional<Record> &record = m_turntable.record();
        const qint64 faceUp = m_turntable.faceUp();
        // Without a record, or when faceUp falls outside its sides, only a percent is given, so a
        // fraction of 0.42 reads "42 % into the side".
        if (!record || faceUp < 0 || faceUp >= record->sides.size())
            return u"%1 % into the side"_s.arg(qRound(*fraction * 100));
        const Side &side = record->sides[faceUp];
        // The fraction is scaled by the side's length: half of a 1,200,000 ms side is 600,000 ms,
        // which armPlace words as ten minutes in.
        return deckaccess::armPlace(side.letter(), qint64(*fraction * double(side.durationMs)));
    }

    static QString keysHelp(Control control)
    {
        switch (control) {
        case Control::pitchFader:
            return u"Up and Down arrows change the speed by a tenth of a percent"_s;
        case Control::tonearm:
            return u"Arrows carry the arm over the grooves; Return lowers it, Escape lets it go"_s;
        default:
            return {};
        }
    }

    TabletopStage &m_stage;
    Turntable &m_turntable;
    // The needle state that takeNeedleChange last reported, which lets it tell a flip from a
    // repeated signal.
    bool m_needleWasUp = false;
};

// The screen: a pane, without the invisible strip that opens the drawer on hover.
class ScreenParts final : public AccessibleParts {
public:
    using AccessibleParts::AccessibleParts;
    QAccessible::Role role() const override { return QAccessible::Pane; }
    std::optional<QString> text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && view().accessibleName().isEmpty())
            return u"Turntable"_s;
        return std::nullopt;
    }
    // Every child but the hover strip is read; the name tested here is the object name that
    // HoverStrip sets on itself.
    bool readsWidget(const QWidget *child) const override { return child->objectName() != u"hover-strip"_s; }
};

} // namespace

void attachStageAccessibility(TabletopStage &stage)
{
    // The needleMoved slot below keeps this pointer, so it is the one instance whose needle state
    // is tracked.
    auto *parts = new StageParts(stage);
    const auto indexOf = &StageParts::indexOf;
    // A change of key focus is announced only while the stage holds focus, so moving the keys'
    // stop elsewhere stays silent.
    QObject::connect(&stage.keys(), &StageKeys::focusedChanged, &stage, [&stage] {
        if (stage.hasFocus())
            accessible::announceCurrent(stage);
    });
    // Builds one slot for a list of controls. Its state marks only the checked flag as changed,
    // and the speed pair is listed together because one change of at45 flips both buttons.
    const auto checkedChanged = [&stage, indexOf](QList<Control> controls) {
        return [&stage, indexOf, controls] {
            QAccessible::State checked;
            checked.checked = true;
            for (const Control control : controls)
                accessible::partStateChanged(stage, indexOf(control), checked);
        };
    };
    const auto valueChanged = [&stage, indexOf](Control control) {
        // The words first: a reader answering the value's change speaks the description it
        // holds, and holds the one the last change sent.
        return [&stage, indexOf, control] {
            accessible::partTextChanged(stage, indexOf(control), QAccessible::DescriptionChanged);
            accessible::partValueChanged(stage, indexOf(control));
        };
    };
    Turntable &turntable = stage.turntable();
    QObject::connect(&turntable, &Turntable::powerChanged, &stage, checkedChanged({Control::power}));
    QObject::connect(&turntable, &Turntable::motorChanged, &stage, checkedChanged({Control::startStop}));
    QObject::connect(&turntable, &Turntable::at45Changed, &stage,
                     checkedChanged({Control::speed33, Control::speed45}));
    QObject::connect(&turntable, &Turntable::targetLightChanged, &stage, checkedChanged({Control::targetLight}));
    QObject::connect(&turntable, &Turntable::pitchChanged, &stage, valueChanged(Control::pitchFader));
    // Only changes of the held drag angle refresh the tonearm's value and words here.
    QObject::connect(&turntable, &Turntable::dragAngleChanged, &stage, valueChanged(Control::tonearm));
    // The cue lever follows the needle: up while the side pauses under it or the arm is held.
    const auto needleMoved = [&stage, indexOf, parts] {
        // Any of the three signals may come without the needle moving; takeNeedleChange filters
        // those out, so the lever's state and words go out only when the needle actually goes up
        // or down.
        if (!parts->takeNeedleChange())
            return;
        QAccessible::State checked;
        checked.checked = true;
        accessible::partStateChanged(stage, indexOf(Control::cueLever), checked);
        accessible::partTextChanged(stage, indexOf(Control::cueLever), QAccessible::DescriptionChanged);
    };
    QObject::connect(&turntable, &Turntable::dragAngleChanged, &stage, needleMoved);
    QObject::connect(&turntable, &Turntable::armParkedChanged, &stage, needleMoved);
    QObject::connect(&turntable.controller(), &PlaybackController::statusChanged, &stage, needleMoved);
}

QString deckaccess::armPlace(const QString &side, qint64 sideMs)
{
    // Anything under one second reads as the lead-in, which also keeps "0 seconds" from being
    // spoken.
    if (sideMs < 1000)
        return u"Lead-in"_s;
    // 250,000 ms gives 4 minutes and 10 seconds, joined as "Side A, 4 minutes, 10 seconds" when
    // the side's letter is A; 120,000 ms gives "2 minutes" alone.
    const qint64 minutes = sideMs / 60'000;
    const qint64 seconds = sideMs / 1000 % 60;
    QStringList words{u"Side "_s + side};
    if (minutes > 0)
        words.append(minutes == 1 ? u"1 minute"_s : u"%1 minutes"_s.arg(minutes));
    // Seconds are left out only when they are zero and a minute count is already given, so a time
    // under a minute, such as 30,000 ms, reads "30 seconds".
    if (seconds > 0 || minutes == 0)
        words.append(seconds == 1 ? u"1 second"_s : u"%1 seconds"_s.arg(seconds));
    return words.join(u", "_s);
}

void attachReadoutAccessibility(Readout &readout)
{
    // The text is fetched through the lambda each time it is read, so the label always follows the
    // readout's current line.
    accessible::readAsLabel(readout, [&readout] { return readout.text(); });
}

void attachScreenAccessibility(TurntableScreen &screen)
{
    // Nothing here keeps the pointer; the parts are handed the screen and made with new.
    new ScreenParts(screen);
}

} // namespace velloran
