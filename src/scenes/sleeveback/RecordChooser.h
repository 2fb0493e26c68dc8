// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velloran {

class ArtworkStore;
class ChooserFilter;
class ChooserList;
class ChooserModel;
class LibraryAccess;
class Turntable;

// The drawer's panel listing the whole library to put a record on the deck: a list of the
// entries with their covers (ChooserList over a ChooserModel, which paints only the rows in
// view and scrolls on its own), the record on the deck marked, the library's loading and its
// error, and a filter over the rows. Made when the chooser is first shown, with the text the
// filter held before; while it stays shown, `refresh` brings it up to date in place, so that
// the list keeps its rows, its current row, its scroll and the keyboard.
class RecordChooser : public QWidget {
    Q_OBJECT

public:
    RecordChooser(Turntable &turntable, LibraryAccess &library, ArtworkStore &store, bool pinned,
                  const QString &filterText, QWidget *parent = nullptr);
    ~RecordChooser() override;

    // Brings the header, the library's state, the entries and the record on the deck up to date.
    void refresh(bool pinned);

    ChooserModel &model() const { return *m_model; }
    ChooserList &list() const { return *m_list; }
    ChooserFilter &filter() const { return *m_filter; }

    // The row of the entry with this id (ShelfEntry::id), or -1 when it is not shown.
    int rowOf(const QString &entryID) const;

Q_SIGNALS:
    void picked(const velloran::ShelfEntry &entry);
    // Back to the record on the deck (offered only while there is one).
    void recordRequested();
    void pinToggled();
    void closeRequested();
    void filterTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeHeader();
    void showLibraryState();
    void filtered();
    void pickRow(int row);

    Turntable &m_turntable;
    QPointer<LibraryAccess> m_library;
    QVBoxLayout *m_layout;
    QWidget *m_header = nullptr;
    QPointer<QWidget> m_state;
    ChooserModel *m_model;
    ChooserFilter *m_filter = nullptr;
    ChooserList *m_list = nullptr;
    bool m_pinned;
    bool m_hasRecord = false;
    enum class State { entries, loading, error } m_shownState = State::entries;
    QString m_shownError;
    // The entry of the row the list was last moved to, brought back as the current row when
    // a filter shows it again.
    std::optional<int> m_keptEntry;
    bool m_movingCurrent = false;
};

} // namespace velloran
