// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/LibraryAccess.h"

namespace velloran {

class Library;
class SpotifyAuth;

// The program's library as the scenes read it; with the account, also whether Spotify ended
// the session and the way to connect again.
class LibraryAdapter final : public LibraryAccess {
    Q_OBJECT

public:
    explicit LibraryAdapter(Library &library, SpotifyAuth *auth = nullptr, QObject *parent = nullptr);

    QList<ShelfEntry> entries() const override;
    bool isLoading() const override;
    std::optional<QString> error() const override;
    std::optional<LoadProgress> loadProgress() const override;
    std::optional<Instant> waitUntil() const override;
    std::optional<Instant> retryAt() const override;
    bool isRetrying() const override;
    std::optional<QString> sessionEnded() const override;
    void connectAgain() override;
    QCoro::Task<> load() override;
    QCoro::Task<Record> record(LibraryItem item) override;
    std::optional<Record> cachedRecord(const LibraryItem &item) const override;
    std::shared_ptr<const FindIndex> findIndex() const override;

private:
    void setReconnectFailure(std::optional<QString> failure);

    Library &m_library;
    SpotifyAuth *m_auth;
    // Why the last Connect from the plate did not connect; the plate says it in place of why
    // the session ended, until the next try.
    std::optional<QString> m_reconnectFailure;
};

} // namespace velloran
