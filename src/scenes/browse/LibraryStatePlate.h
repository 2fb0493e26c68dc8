// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "scenes/browse/LibraryPlateText.h"

#include <QWidget>

#include <optional>

namespace velloran {

class LibraryAccess;
class PillButton;

// The library's state on a glass plate at the top centre of a browsing scene: a first load's
// progress, a wait Spotify asked for, or a failed refresh with "Try again" (the saved records
// stay in view behind it). Hidden when there is nothing to say. It places itself in its
// parent and follows the parent's size.
class LibraryStatePlate : public QWidget {
    Q_OBJECT

public:
    // The plate's top, below the row of the rooms' controls so that it never meets them.
    static constexpr int top = 44;

    LibraryStatePlate(LibraryAccess &library, Clock &clock, QWidget *parent);

    const std::optional<PlateText> &shown() const { return m_text; }
    // What the scene says of its own work (the shelf working out its colours), shown when the
    // library has nothing to say; none to say nothing.
    void setSceneNote(std::optional<QString> note);
    PillButton *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void place();
    // Where the text may end: before "Try again" when it shows, else at the padding.
    int textRight() const;
    QString elidedText() const;

    LibraryAccess &m_library;
    Clock &m_clock;
    PillButton *m_retry;
    std::optional<PlateText> m_text;
    std::optional<QString> m_sceneNote;
};

} // namespace velloran
