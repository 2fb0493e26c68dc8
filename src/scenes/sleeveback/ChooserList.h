// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QCache>
#include <QImage>
#include <QListView>
#include <QSet>

#include <optional>

namespace velloran {

class ArtworkStore;
class ChooserModel;

namespace chooserrow {

// A row of the chooser: 52 points, or as tall as its two lines need when the desktop's font
// is large, with 2 between rows; a 40-point cover and two lines.
int height();
inline constexpr int gap = 2;
inline constexpr int coverSize = 40;

// How a row is lit: under the pointer, held down, and ringed while the keyboard is on it.
struct Look {
    bool hovered = false;
    bool pressed = false;
    bool ringed = false;
};

// Paints one row into `row` (its 52 points, without the gap): the cover (or its placeholder),
// the title and the artist elided to the row's width, the dot of the record on the deck.
void paint(QPainter &painter, const QRectF &row, const ShelfEntry &entry, bool onDeck, Look look,
           const std::optional<QImage> &cover);

// Whether the row's title or artist does not fit the row's width and is cut.
bool isElided(const QRectF &row, const ShelfEntry &entry, bool onDeck);

} // namespace chooserrow

// The covers of the chooser's rows at the size they are shown, asked of the artwork store as
// rows are painted and only then; those of the last rows painted are held, a few screens'
// worth, and nothing for the other rows of the library.
class ChooserCovers : public QObject {
    Q_OBJECT

public:
    static constexpr int kept = 96;

    explicit ChooserCovers(ArtworkStore &store, QObject *parent = nullptr);

    // The cover at `pixels` when it is here; else whatever size the store has in memory, and
    // the cover is asked for (once, after the paint that wanted it).
    std::optional<QImage> cover(const std::optional<QUrl> &url, int pixels);
    // The number of covers asked for and not yet answered.
    int loading() const { return int(m_loading.size()); }
    int held() const { return m_images.count(); }

Q_SIGNALS:
    // A cover came in (or could not be had), for rows showing `url` to be painted again.
    void arrived(const QUrl &url);

private:
    void askWanted();

    ArtworkStore &m_store;
    int m_pixels = 0;
    QCache<QUrl, QImage> m_images{kept};
    // Covers that could not be had, not asked for again while remembered.
    QCache<QUrl, bool> m_missing{4 * kept};
    QSet<QUrl> m_loading;
    QList<QUrl> m_wanted;
};

// The list of the drawer's chooser: a view over the chooser's model that paints only the rows
// in view and scrolls inside the panel on its own. Tab brings the keyboard in (to the first
// row, or the row it was on), the arrows, Page Up, Page Down, Home and End move, and Return
// or Space picks the row; a click picks the row it lands on. A click leaves the keyboard where
// it was, as the panel's buttons do. Assistive technology sees a list of rows named as
// sleeveback::chooserRowName names them.
class ChooserList : public QListView {
    Q_OBJECT

public:
    ChooserList(ChooserModel &model, ArtworkStore &store, QWidget *parent = nullptr);

    ChooserModel &chooserModel() const { return m_model; }
    ChooserCovers &covers() const { return *m_covers; }
    // The list has the keyboard and the keyboard brought it there: the current row is ringed.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }
    // The row held down by the pointer, or none.
    QModelIndex pressedIndex() const { return m_pressed; }
    QModelIndex hoveredIndex() const { return m_hovered; }
    // The cover size in pixels for this screen.
    int coverPixels() const;

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A row was picked: clicked, or Return or Space on the current row.
    void picked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void updateGeometries() override;

private:
    void setHovered(const QModelIndex &index);
    void repaintRowsOf(const QUrl &url);

    ChooserModel &m_model;
    ChooserCovers *m_covers;
    bool m_keyboardFocus = false;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_hovered;
};

} // namespace velloran
