// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ControlButton.h"
#include "core/Clock.h"
#include "scenes/turntable/ReadoutText.h"

#include <QTimer>
#include <QWidget>

namespace velloran {

class Turntable;

// The pill at the top of the turntable screen that says what is on the deck: the record in
// its sleeve, the side, track and time playing, or the side that is up. Shown only while the
// deck has a record; while shown it looks again twice a second and repaints only when the
// line has changed.
class Readout : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 560;
    static constexpr int refreshMs = 500;

    Readout(Turntable &turntable, Clock &clock, QWidget *parent = nullptr);

    const QList<ReadoutRun> &runs() const { return m_runs; }
    QString text() const { return plainText(m_runs); }
    bool isRefreshing() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    // A notice wraps, so the pill grows taller as it narrows.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

public Q_SLOTS:
    // Reads the models again.
    void refresh();

public:
Q_SIGNALS:
    void shownChanged(bool shown);
    // The line's width changed, so the pill wants another width.
    void sizeHintChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Turntable &m_turntable;
    Clock &m_clock;
    QTimer m_timer;
    QList<ReadoutRun> m_runs;
};

// The drawer's handle at the right edge: a grip, the record's artwork and "TRACKS". Reached by
// Tab, pressed by Return or Space, with the focus ring inside its edge.
class DrawerTab : public ControlButton {
    Q_OBJECT

public:
    explicit DrawerTab(class ArtworkStore &store, QWidget *parent = nullptr);

    void setArtworkURL(const std::optional<QUrl> &url);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The tab runs off the window's edge, so it draws its ring inside itself.
    QWidget *focusHost() const override { return nullptr; }

private:
    class ArtworkLoader *m_loader;
};

} // namespace velloran
