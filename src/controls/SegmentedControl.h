// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QPainter;

namespace velloran {

// How a segmented control looks: the plate, the segments on it and their titles. The rooms'
// glass plates, the room switch and the drawer's panel each have one.
struct SegmentLook {
    // The titles' font, made anew when the desktop's font changes.
    std::function<QFont()> font;
    // Around the segments inside the plate, around a title inside its segment, between segments.
    double platePadding = 2;
    double titlePaddingX = 10;
    double titlePaddingY = 4;
    double spacing = 0;
    // The segments share the control's width equally instead of fitting their titles; the
    // control is then `fixedHeight` tall.
    bool equalWidths = false;
    double fixedHeight = 28;
    // The plate is filled inside its edge by `plateInset`; its rim is drawn half a point in.
    double plateInset = 0;
    double plateRadius = 8;
    double rimRadius = 7.5;
    double segmentRadius = 6;
    QColor plateFill;
    QColor rim;
    QColor chosenFill;
    QColor hoveredFill;
    QColor chosenInk;
    QColor otherInk;

    // The dark glass plates floating over the shelf and the crate.
    static SegmentLook glassPlate();
    // The three rooms' switch.
    static SegmentLook roomSwitch();
    // A choice inside the drawer's panel.
    static SegmentLook panel();
};

// A row of mutually exclusive segments on a plate. Each segment is a checkable button of one
// exclusive group, known to assistive technology by its title and checked state; the control
// paints the plate and every segment, and a press anywhere on a segment chooses it. The
// keyboard reaches the control with Tab as one stop, at the chosen segment; the arrows move
// the focus along the segments and Return or Space chooses the focused one.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    // What the segments are to assistive technology: choices of a setting (radio buttons) or
    // the tabs of the pages they show.
    enum class Kind { choice, tabs };

    struct Option {
        QString title;
        QString value;
        bool operator==(const Option &) const = default;
    };

    // Where the plate and each segment lie, in the control's points.
    struct Geometry {
        QSizeF size;
        QList<QRectF> segments;
    };
    // For titles that size their segments; for equal widths, `size` is the control's.
    static Geometry layoutFor(const SegmentLook &look, const QList<QString> &titles,
                              std::optional<QSizeF> size = std::nullopt);

    SegmentedControl(SegmentLook look, QList<Option> options, QWidget *parent = nullptr);

    const SegmentLook &look() const { return m_look; }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    const QList<Option> &options() const { return m_options; }
    // The chosen option's value, and its index (-1 with none).
    QString selection() const;
    qsizetype selectedIndex() const { return m_selected; }
    // Chooses without telling anyone (the setting it shows changed elsewhere).
    void setSelection(const QString &value);
    void setSelectedIndex(qsizetype index);
    // A segment's place in the control's points, and its button.
    QRectF segmentRect(qsizetype index) const;
    QAbstractButton *segmentButton(qsizetype index) const;
    // The segment holding the focus, if one does.
    std::optional<qsizetype> focusedIndex() const;
    // Moves the focus from segment `from` by `step` segments, round the ends.
    void moveFocus(qsizetype from, int step);

    QSize sizeHint() const override;

    // Draws the control as it looks with `chosen` lit, its top-left corner at the origin.
    static void paint(QPainter &painter, const SegmentLook &look, const Geometry &geometry,
                      const QList<QString> &titles, std::optional<qsizetype> chosen,
                      std::optional<qsizetype> hovered = std::nullopt);

Q_SIGNALS:
    // The user chose another option.
    void selectionChanged(const QString &value);
    void indexChosen(qsizetype index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<qsizetype> segmentAt(QPointF point) const;
    QList<QString> titles() const;
    void relayout();
    void choose(qsizetype index);
    void updateTabStop();

    SegmentLook m_look;
    Kind m_kind = Kind::choice;
    QList<Option> m_options;
    Geometry m_geometry;
    QButtonGroup *m_group;
    qsizetype m_selected = -1;
    std::optional<qsizetype> m_hovered;
};

} // namespace velloran
