// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/LibraryItem.h"
#include "model/Record.h"

#include <QCoroTask>
#include <QObject>
#include <QSettings>

#include <optional>

namespace velloran {

class PlaybackController;

// The record that was on the deck, its side and where on the side the stylus stood, kept in
// the settings so that the next start puts it back on the platter, paused there.
struct KeptDeck {
    LibraryItem item;
    qint64 side = 0;
    qint64 sideMs = 0;

    bool operator==(const KeptDeck &) const = default;

    static inline const QString recordKey = QStringLiteral("deck/record");
    static inline const QString kindKey = QStringLiteral("deck/kind");
    static inline const QString sideKey = QStringLiteral("deck/side");
    static inline const QString positionKey = QStringLiteral("deck/position");

    // Nothing when no record was kept, or what was kept cannot be read.
    static std::optional<KeptDeck> read(const QSettings &settings);
    void write(QSettings &settings) const;
    static void forget(QSettings &settings);
};

// Where a kept deck resumes on `record` as it is now: its side and place, or, for a side that
// had run out, the start of the next side (the first after the last), where Play would have
// gone on. Nothing when the record has no side to play.
struct ResumePoint {
    qint64 side = 0;
    qint64 sideMs = 0;
    bool operator==(const ResumePoint &) const = default;
};
std::optional<ResumePoint> resumePoint(const KeptDeck &kept, const Record &record);

// Keeps the deck in the settings as the controller plays: at a pause, at a change of record or
// side, every few seconds while a side plays (on the clock), and once more as it goes (the
// program quitting). A controller that forgets its record (a logout) forgets the kept deck.
class DeckKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr double playingIntervalSeconds = 5;

    DeckKeeper(PlaybackController &controller, Clock &clock, QSettings &settings, QObject *parent = nullptr);
    ~DeckKeeper() override;

    // Writes how the deck stands now, when the controller has a record.
    void keep();

private:
    void followStatus();
    void keepWhilePlaying(quint64 token);

    PlaybackController &m_controller;
    Clock &m_clock;
    QSettings &m_settings;
    quint64 m_playingToken = 0;
};

} // namespace velloran
