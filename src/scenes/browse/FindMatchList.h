// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

namespace velloran {

class ArtworkLoader;
class ArtworkStore;

// The second line of a match: "artist · year", or what of it is known.
QString findMatchDetail(const ShelfEntry &entry);

// The records a find matches, one row each under the find field: the cover, the title, and
// "artist · year"; the chosen row lit and ringed. Painted; it takes no focus (the field keeps
// it and chooses with Up and Down), and its accessible interface is a list whose chosen item
// is announced.
class FindMatchList : public QWidget {
    Q_OBJECT

public:
    // A row's height: the design's 52 points, more for a large desktop font.
    static int rowHeight();
    static constexpr int coverSize = 40;
    // The rows' inset from the plate's sides, room for the focus ring.
    static constexpr int inset = 8;

    explicit FindMatchList(ArtworkStore &store, QWidget *parent = nullptr);
    ~FindMatchList() override;

    void setMatches(QList<ShelfEntry> matches);
    const QList<ShelfEntry> &matches() const { return m_matches; }
    // The chosen row, -1 for none.
    int chosen() const { return m_chosen; }
    void choose(int row);

    QRect rowRect(int row) const;
    int rowAt(QPoint point) const;
    // The height the rows take.
    int contentHeight() const;

Q_SIGNALS:
    void chosenChanged(int row);
    // A row was clicked.
    void activated(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void announceChosen();
    void choose(int row, bool announce);

    ArtworkStore &m_store;
    QList<ShelfEntry> m_matches;
    std::vector<std::unique_ptr<ArtworkLoader>> m_covers;
    int m_chosen = -1;
};

} // namespace velloran
