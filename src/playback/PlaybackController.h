// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "model/Record.h"
#include "playback/AudioEngine.h"

#include <QObject>
#include <QSettings>

#include <functional>
#include <optional>

namespace velloran {

// Plays one side of a record at a time and turns the engine's stream of player states
// into one trustworthy state: which side and track, whether it is starting, playing,
// paused or finished, and where the needle is. The engine's queue is always exactly the
// current side, so the end of a side is noticed here, not reported by the engine.
class PlaybackController : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<velloran::Record> record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(qint64 sideIndex READ sideIndex NOTIFY sideIndexChanged)
    Q_PROPERTY(qint64 trackIndex READ trackIndex NOTIFY trackIndexChanged)
    Q_PROPERTY(velloran::PlaybackController::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(bool autoFlip READ autoFlip WRITE setAutoFlip NOTIFY autoFlipChanged)
    Q_PROPERTY(bool available READ isAvailable WRITE setAvailable NOTIFY availableChanged)

public:
    enum class Status { idle, starting, playing, paused, sideEnded };
    Q_ENUM(Status)

    static inline const QString autoFlipKey = QStringLiteral("autoFlip");
    static constexpr double startWindowSeconds = 15.0;
    static constexpr double pauseCheckSeconds = 2.0;
    static constexpr double remoteRepeatSeconds = 0.3;

    PlaybackController(AudioEngine &engine, Clock &clock, QSettings &settings, QObject *parent = nullptr);
    ~PlaybackController() override;

    const std::optional<Record> &record() const { return m_record; }
    void setRecord(const std::optional<Record> &record);
    qint64 sideIndex() const { return m_sideIndex; }
    qint64 trackIndex() const { return m_trackIndex; }
    Status status() const { return m_status; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    bool autoFlip() const { return m_autoFlip; }
    void setAutoFlip(bool on);
    AudioEngine &engine() const { return m_engine; }
    // Whether there is an account to play through. Without one nothing starts or resumes and
    // every transport command is refused; taking it away silences the engine and forgets the
    // record, so nothing can be resumed behind the login card.
    bool isAvailable() const { return m_available; }
    void setAvailable(bool available);
    // The record of the library that a context names (an album's or a playlist's URI), for
    // what another app sends to play here; nothing when the library does not hold it.
    using RecordFinder = std::function<QCoro::Task<std::optional<Record>>(QString contextURI)>;
    void setRecordFinder(RecordFinder finder) { m_findRecord = std::move(finder); }
    // Whether the record is a plain disc made for a track another app sent to play here.
    bool holdsSentTrack() const { return m_sentTrack; }
    // Whether the engine's current track is known to be one of this side's.
    bool engineHasTrack() const { return m_engineHasTrack; }

    const Side *currentSide() const;
    const Track *currentTrack() const;
    bool isActive() const { return m_status == Status::playing || m_status == Status::starting; }
    qint64 trackPosition(Instant at) const;
    qint64 sidePosition(Instant at) const;
    qint64 trackPosition() const { return trackPosition(m_clock.now()); }
    qint64 sidePosition() const { return sidePosition(m_clock.now()); }

    void start(qint64 side, qint64 track, qint64 offsetMs, bool paused);
    // Holds `record` paused at a place on one of its sides without asking the engine for
    // anything, as the deck stood when the program last ran; resume() then starts the side
    // there.
    void restore(const Record &record, qint64 side, qint64 sideMs);
    void pause();
    void resume();
    void togglePlayPause();
    void nextTrack();
    void previousTrack();
    void nextSide();
    void seek(qint64 sideMs);
    // A transport command that arrived through the engine: one that repeats the last within
    // 0.3 s is dropped, since the same press can come by more than one way.
    void perform(RemoteAction action);
    // A transport command the user gave this program directly (the desktop's media
    // controls): carried out every time.
    void command(RemoteAction action);
    void handle(const EngineEvent &event);

Q_SIGNALS:
    void recordChanged(std::optional<velloran::Record> record);
    void sideIndexChanged(qint64 sideIndex);
    // Every assignment of the side index, also of the same value: each start publishes one.
    void sideIndexPublished(qint64 sideIndex);
    void trackIndexChanged(qint64 trackIndex);
    void statusChanged(velloran::PlaybackController::Status status);
    void lastErrorChanged(std::optional<QString> lastError);
    void autoFlipChanged(bool autoFlip);
    void availableChanged(bool available);
    // A start failed because this computer cannot play (the engine's diagnosis, also the
    // lastError): where the sound could go instead is offered from here.
    void cannotPlayHere(const QString &diagnosis);
    // The anchor of the position moved (a seek, a confirmed state): the extrapolated
    // position jumped rather than ran on.
    void positionAnchored();

private:
    struct Pending {
        qint64 side;
        qint64 track;
        Instant since;
    };
    struct ExpectedPause {
        bool paused;
        Instant since;
        bool retried;
    };
    struct LastRemote {
        RemoteAction action;
        Instant at;
    };

    // What follows an engine's answer, and a sent record's finding, runs only while the
    // controller lives (QCoro::connect).
    void requestPlay(QStringList uris, qint64 startIndex, qint64 positionMs, qint64 request);
    void handleState(const EngineState &state);
    // The steps of taking an engine state; each is true when it has settled the state.
    bool ranOffTheSide(const EngineState &state, std::optional<qint64> track);
    bool settlePendingStart(const EngineState &state, std::optional<qint64> track);
    bool lastTrackFinished(const EngineState &state, const Side &side);
    bool holdsTheEndedSide(const EngineState &state);
    bool awaitsCommandedPause(const EngineState &state, qint64 track);
    std::optional<qint64> trackIndexMatching(const EngineState &state) const;
    // Playback another app sent to the engine: the track is not of this side, and the deck
    // holds nothing, a plain disc, or a record of another context than the one sent before.
    bool sentFromElsewhere(const EngineState &state);
    void takeSent(std::optional<QString> contextURI, qint64 request);
    void placeSent(const std::optional<Record> &found, const std::optional<QString> &contextURI, qint64 request);
    void forgetSent();
    void dropSentState();
    void finishSide();
    void freezePosition();
    void setAnchor(qint64 ms, Instant at);

    void setSideIndex(qint64 value);
    void setTrackIndex(qint64 value);
    void setStatus(Status value);
    void setLastError(const std::optional<QString> &value);

    AudioEngine &m_engine;
    Clock &m_clock;
    QSettings &m_settings;

    std::optional<Record> m_record;
    qint64 m_sideIndex = 0;
    qint64 m_trackIndex = 0;
    Status m_status = Status::idle;
    std::optional<QString> m_lastError;
    bool m_autoFlip = false;
    bool m_available = true;

    qint64 m_anchorMs = 0;
    Instant m_anchorDate;
    std::optional<Pending> m_pending;
    qint64 m_requestID = 0;
    bool m_engineHasTrack = false;
    std::optional<LastRemote> m_lastRemote;
    bool m_pauseWhenStarted = false;
    std::optional<ExpectedPause> m_expectedPause;

    RecordFinder m_findRecord;
    // While the record of what was sent is looked for, the newest state sent.
    std::optional<EngineState> m_sentState;
    // The context the deck's record was sent from, and whether it is a plain disc.
    std::optional<QString> m_sentContext;
    bool m_sentTrack = false;
};

} // namespace velloran
