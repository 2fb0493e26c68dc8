#pragma once

#include "model/ShelfEntry.h"

#include <QWidget>

namespace velloran {

class ArtworkStore;
class LibraryAccess;
class Turntable;

// The drawer's panel listing the whole library to put a record on the deck: a row per entry
// with its cover, the record on the deck marked, the library's loading and its error. Made
// anew whenever what it shows changes.
class RecordChooser : public QWidget {
    Q_OBJECT

public:
    RecordChooser(Turntable &turntable, LibraryAccess &library, ArtworkStore *store, bool pinned,
                  QWidget *parent = nullptr);

Q_SIGNALS:
    void picked(const velloran::ShelfEntry &entry);
    // Back to the record on the deck (offered only while there is one).
    void recordRequested();
    void pinToggled();
    void closeRequested();
};

} // namespace velloran
