// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/PlaybackDiagnosis.h"

#include <QCoroTask>
#include <QDialog>
#include <QStringList>

#include <optional>

class QGridLayout;
class QLabel;

namespace velloran {

class SpotifyAuth;
class WebPlaybackEngine;

// "Why is there no sound?": each check of whether this computer can play Spotify with its
// result in words, and what to do. The checks of this computer (AAC, Media Source Extensions,
// Widevine) are made here when the player has not made them yet, with no login or network.
class NoSoundDialog : public QDialog {
    Q_OBJECT

public:
    // `engine` may be null (another sound engine): the checks are then made here alone.
    NoSoundDialog(WebPlaybackEngine *engine, SpotifyAuth &auth, QWidget *parent = nullptr);

    // What the dialog says first: what is missing with its remedy, or that nothing is.
    QString headline() const;
    // The checks as listed, one "name: result" a line.
    QStringList lines() const;

private:
    void refresh();
    QCoro::Task<> probeThisComputer();

    WebPlaybackEngine *m_engine;
    SpotifyAuth &m_auth;
    // What the dialog's own look at this computer found, when the player had not looked.
    std::optional<PlaybackChecks> m_probed;
    bool m_probing = false;
    QLabel *m_headline;
    QGridLayout *m_grid;
    QList<QLabel *> m_cells;
};

} // namespace velloran
