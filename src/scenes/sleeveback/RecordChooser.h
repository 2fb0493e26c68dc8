#pragma once

#include "model/ShelfEntry.h"

#include <QWidget>

namespace velloran {

class ArtworkStore;
class LibraryAccess;
class Turntable;

// The drawer's panel listing the whole library to put a record on the deck: a row per entry
// with its cover, the record on the deck marked, the library's loading and its error, and a
// filter over the rows. Made anew whenever what it shows changes, so it starts from the text
// the filter held before.
class RecordChooser : public QWidget {
    Q_OBJECT

public:
    RecordChooser(Turntable &turntable, LibraryAccess &library, ArtworkStore *store, bool pinned,
                  const QString &filterText, QWidget *parent = nullptr);

Q_SIGNALS:
    void picked(const velloran::ShelfEntry &entry);
    // Back to the record on the deck (offered only while there is one).
    void recordRequested();
    void pinToggled();
    void closeRequested();
    void filterTextChanged(const QString &text);
};

} // namespace velloran
