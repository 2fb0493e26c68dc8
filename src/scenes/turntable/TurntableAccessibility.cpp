// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/TurntableAccessibility.h"

#include "model/Record.h"
#include "playback/SoundOutputs.h"
#include "playback/Turntable.h"
#include "scenes/deck/DeckGeometry.h"
#include "scenes/deck/HardwareLabel.h"
#include "scenes/deck/PitchFader.h"
#include "scenes/turntable/Readout.h"
#include "scenes/turntable/StageFit.h"
#include "scenes/turntable/StageKeys.h"
#include "scenes/turntable/StagePoses.h"
#include "scenes/turntable/TabletopStage.h"
#include "scenes/turntable/TurntableScreen.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <cmath>

namespace velloran {

using namespace Qt::StringLiterals;
using Control = StageGestures::Control;

namespace {

bool isSlider(Control control)
{
    return control == Control::pitchFader || control == Control::tonearm;
}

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

// One of the deck's controls, a part painted by the stage.
class DeckPartAccessible final : public QAccessibleInterface,
                                 public QAccessibleActionInterface,
                                 public QAccessibleValueInterface {
public:
    DeckPartAccessible(TabletopStage *stage, Turntable &turntable, Control control)
        : m_stage(stage)
        , m_turntable(&turntable)
        , m_control(control)
    {
    }

    bool isValid() const override { return m_stage && m_turntable; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_stage ? m_stage->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_stage.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        if (isSlider(m_control))
            return QAccessible::Slider;
        if (m_control == Control::speed33 || m_control == Control::speed45)
            return QAccessible::RadioButton;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            if (m_control == Control::pitchFader && m_stage->outputs() && m_stage->outputs()->chosen())
                return StageGestures::name(m_control) + u" · not on a Connect device"_s;
            return StageGestures::name(m_control);
        case QAccessible::Value:
            return valueText();
        case QAccessible::Description:
            return description();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_stage)
            return {};
        const StageFit &fit = m_stage->fit();
        const QRectF area = m_control == Control::tonearm
            ? fit.transform().map(armdrag::area(m_stage->motion().arm())).boundingRect()
            : fit.toWindow(stageFrame(m_control));
        const QRect window = area.toAlignedRect();
        return QRect(m_stage->mapToGlobal(window.topLeft()), window.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_stage->isVisible();
        s.focusable = true;
        s.focused = m_stage->hasFocus() && m_stage->keys().focused() == m_control;
        switch (m_control) {
        case Control::power:
            s.checkable = true;
            s.checked = m_turntable->power();
            break;
        case Control::startStop:
            s.checkable = true;
            s.checked = m_turntable->motor();
            break;
        case Control::targetLight:
            s.checkable = true;
            s.checked = m_turntable->targetLight();
            break;
        case Control::speed33:
            s.checkable = true;
            s.checked = !m_turntable->at45();
            break;
        case Control::speed45:
            s.checkable = true;
            s.checked = m_turntable->at45();
            break;
        case Control::tonearm:
            s.pressed = m_turntable->dragAngle().has_value();
            break;
        case Control::cueLever:
        case Control::pitchFader:
            break;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::ValueInterface && isSlider(m_control))
            return static_cast<QAccessibleValueInterface *>(this);
        return nullptr;
    }

    // Actions.
    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        if (isSlider(m_control))
            return {increaseAction(), decreaseAction(), setFocusAction()};
        return {pressAction(), setFocusAction()};
    }

    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        StageKeys &keys = m_stage->keys();
        if (action == setFocusAction()) {
            keys.setFocused(m_control);
            m_stage->setFocus(Qt::OtherFocusReason);
        } else if (action == pressAction() && !isSlider(m_control)) {
            keys.press(m_control);
        } else if (action == increaseAction() || action == decreaseAction()) {
            const int by = action == increaseAction() ? 1 : -1;
            if (m_control == Control::pitchFader)
                m_turntable->setPitch(PitchFaderDrag::stepped(m_turntable->pitch(), by));
            else if (m_control == Control::tonearm)
                keys.moveArm(by);
        }
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction())
            return {u"Return"_s, u"Space"_s};
        return {};
    }

    // The value: the pitch in percent; for the tonearm, how far through the side its stylus
    // lies, in percent (0 at the lead-in and at its rest).
    QVariant currentValue() const override
    {
        if (!isValid())
            return {};
        if (m_control == Control::pitchFader)
            return m_turntable->pitch();
        return armFraction().value_or(0) * 100;
    }

    void setCurrentValue(const QVariant &value) override
    {
        if (!isValid())
            return;
        if (m_control == Control::pitchFader)
            m_turntable->setPitch(PitchFaderDrag::stepped(value.toDouble(), 0));
        else if (m_control == Control::tonearm)
            m_stage->keys().holdArm(armkeys::angleAt(std::clamp(value.toDouble() / 100, 0.0, 1.0)));
    }

    QVariant maximumValue() const override
    {
        return m_control == Control::pitchFader ? PitchFaderDrag::range : 100.0;
    }
    QVariant minimumValue() const override
    {
        return m_control == Control::pitchFader ? -PitchFaderDrag::range : 0.0;
    }
    QVariant minimumStepSize() const override
    {
        return m_control == Control::pitchFader ? 0.1 : 100.0 / armkeys::steps;
    }

private:
    // Where the tonearm is over the side: the angle the keys or the hand hold it at, else its own.
    std::optional<double> armFraction() const
    {
        const double arm = m_turntable->dragAngle().value_or(m_stage->motion().arm());
        return armkeys::fractionAt(arm);
    }

    QString valueText() const
    {
        if (m_control == Control::pitchFader) {
            const double pitch = std::round(m_turntable->pitch() * 10) / 10;
            return (pitch > 0 ? u"+"_s : QString()) + QString::number(pitch, 'f', 1) + u" %"_s;
        }
        if (m_control != Control::tonearm)
            return {};
        const std::optional<double> fraction = armFraction();
        if (!fraction)
            return u"At rest"_s;
        const std::optional<Record> &record = m_turntable->record();
        const qint64 faceUp = m_turntable->faceUp();
        if (!record || faceUp < 0 || faceUp >= record->sides.size())
            return u"%1 % into the side"_s.arg(qRound(*fraction * 100));
        const Side &side = record->sides[faceUp];
        return u"Side %1, %2"_s.arg(side.letter(), durationText(qint64(*fraction * double(side.durationMs))));
    }

    QString description() const
    {
        switch (m_control) {
        case Control::pitchFader:
            return u"Up and Down arrows change the speed by a tenth of a percent"_s;
        case Control::tonearm:
            return u"Arrows carry the arm over the grooves; Return lowers it, Escape lets it go"_s;
        default:
            return {};
        }
    }

    QPointer<TabletopStage> m_stage;
    QPointer<Turntable> m_turntable;
    Control m_control;
};

// The stage: a group of the deck's controls, in the order Tab visits them.
class StageAccessible final : public QAccessibleWidget {
public:
    explicit StageAccessible(TabletopStage *stage)
        : QAccessibleWidget(stage, QAccessible::Grouping, u"Turntable"_s)
    {
    }

    ~StageAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
    }

    TabletopStage *stage() const { return static_cast<TabletopStage *>(widget()); }

    int childCount() const override { return int(StageKeys::stops().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const Control control = StageKeys::stops()[index];
        if (const auto it = m_parts.constFind(control); it != m_parts.cend())
            return QAccessible::accessibleInterface(*it);
        auto *part = new DeckPartAccessible(stage(), stage()->turntable(), control);
        m_parts.insert(control, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPointF point = stage()->fit().toStage(QPointF(stage()->mapFromGlobal(QPoint(x, y))));
        const std::optional<Control> control = stage()->controlAt(point);
        return control ? child(int(StageKeys::stops().indexOf(*control))) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (!stage()->hasFocus())
            return nullptr;
        return child(int(StageKeys::stops().indexOf(stage()->keys().focused())));
    }

private:
    mutable QHash<Control, QAccessible::Id> m_parts;
};

// The readout: a label that says what the deck is doing.
class ReadoutAccessible final : public QAccessibleWidget {
public:
    explicit ReadoutAccessible(Readout *readout)
        : QAccessibleWidget(readout, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Readout *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The screen: a pane, without the invisible strip that opens the drawer on hover.
class ScreenAccessible final : public QAccessibleWidget {
public:
    explicit ScreenAccessible(TurntableScreen *screen)
        : QAccessibleWidget(screen, QAccessible::Pane, u"Turntable"_s)
    {
    }

    TurntableScreen *screen() const { return static_cast<TurntableScreen *>(widget()); }

    QList<QWidget *> shown() const
    {
        QList<QWidget *> children;
        for (QObject *object : screen()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && child->objectName() != u"hover-strip"_s)
                children.append(child);
        }
        return children;
    }
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shown();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shown().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
};

QAccessibleInterface *turntableFactory(const QString &className, QObject *object)
{
    if (className == u"velloran::TabletopStage"_s)
        return new StageAccessible(static_cast<TabletopStage *>(object));
    if (className == u"velloran::Readout"_s)
        return new ReadoutAccessible(static_cast<Readout *>(object));
    if (className == u"velloran::TurntableScreen"_s)
        return new ScreenAccessible(static_cast<TurntableScreen *>(object));
    return nullptr;
}

} // namespace

void deckaccess::announceChanges(TabletopStage &stage)
{
    const auto indexOf = [](Control control) { return int(StageKeys::stops().indexOf(control)); };
    QObject::connect(&stage.keys(), &StageKeys::focusedChanged, &stage, [&stage, indexOf](Control control) {
        if (!stage.hasFocus())
            return;
        QAccessibleEvent focus(&stage, QAccessible::Focus);
        focus.setChild(indexOf(control));
        QAccessible::updateAccessibility(&focus);
    });
    const auto checkedChanged = [&stage, indexOf](QList<Control> controls) {
        return [&stage, indexOf, controls] {
            QAccessible::State checked;
            checked.checked = true;
            for (const Control control : controls) {
                QAccessibleStateChangeEvent changed(&stage, checked);
                changed.setChild(indexOf(control));
                QAccessible::updateAccessibility(&changed);
            }
        };
    };
    const auto valueChanged = [&stage, indexOf](Control control) {
        return [&stage, indexOf, control] {
            QAccessibleInterface *part = QAccessible::queryAccessibleInterface(&stage)->child(indexOf(control));
            QAccessibleValueChangeEvent changed(&stage, part->valueInterface()->currentValue());
            changed.setChild(indexOf(control));
            QAccessible::updateAccessibility(&changed);
        };
    };
    Turntable &turntable = stage.turntable();
    QObject::connect(&turntable, &Turntable::powerChanged, &stage, checkedChanged({Control::power}));
    QObject::connect(&turntable, &Turntable::motorChanged, &stage, checkedChanged({Control::startStop}));
    QObject::connect(&turntable, &Turntable::at45Changed, &stage,
                     checkedChanged({Control::speed33, Control::speed45}));
    QObject::connect(&turntable, &Turntable::targetLightChanged, &stage, checkedChanged({Control::targetLight}));
    QObject::connect(&turntable, &Turntable::pitchChanged, &stage, valueChanged(Control::pitchFader));
    QObject::connect(&turntable, &Turntable::dragAngleChanged, &stage, valueChanged(Control::tonearm));
}

void installTurntableAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(turntableFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velloran
