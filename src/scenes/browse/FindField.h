// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FindIndex.h"
#include "model/ShelfEntry.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace velloran {

class ArtworkStore;
class FindMatchList;
class LibraryAccess;

// The find field on a glass plate at the top centre of a browsing room: an editable text named
// "Find" and, under it, the best matches for what is typed (at most eight). Up and Down choose
// a match, Return picks it, Escape closes the field. The library is indexed when the field
// first opens and again whenever its entries change; it works on the entries the library holds,
// with or without a connection. It places itself in its parent and follows the parent's size.
class FindField : public QWidget {
    Q_OBJECT

public:
    // The plate's top: below the row of the rooms' controls, where the library's plate sits.
    static constexpr int top = 44;

    FindField(LibraryAccess &library, ArtworkStore &store, QWidget *parent);
    ~FindField() override;

    // Shows the field with the keyboard in it; `typed` is added to what it holds (the
    // character that opened it).
    void open(const QString &typed = {});
    // Hides the field and forgets what was typed.
    void close();
    bool isOpen() const { return isVisible(); }

    QLineEdit &edit() const { return *m_edit; }
    FindMatchList &matchList() const { return *m_list; }
    const QList<ShelfEntry> &matches() const;
    int chosen() const;

Q_SIGNALS:
    // Return on a match, or a click on it; the field has closed.
    void picked(const velloran::ShelfEntry &entry);
    // Escape, or the keyboard went elsewhere; the field has closed.
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void ensureIndex();
    void place();
    void pick(int row);
    void dismiss();
    void followFocus(QWidget *now);
    bool hasNoMatch() const;

    LibraryAccess &m_library;
    QLineEdit *m_edit;
    FindMatchList *m_list;
    std::shared_ptr<const FindIndex> m_index;
    std::unique_ptr<FindSearch> m_search;
};

} // namespace velloran
