// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Instant.h"
#include "model/FindIndex.h"
#include "model/LibraryItem.h"
#include "model/LoadProgress.h"
#include "model/Record.h"
#include "model/ShelfEntry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace velloran {

// What the scenes need of the user's library: the entries in shelf order, the state of a
// refresh (running, how far, failed, waiting for Spotify), and the record of an entry. The program hands the screen its library
// through this; tests hand it a scripted one.
class LibraryAccess : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<ShelfEntry> entries() const = 0;
    virtual bool isLoading() const = 0;
    // The message of the last failed refresh.
    virtual std::optional<QString> error() const = 0;
    // How far a running refresh has come, once Spotify has said how much there is.
    virtual std::optional<LoadProgress> loadProgress() const { return std::nullopt; }
    // The end of a wait Spotify asked for (a 429); refreshes and records wait until then.
    virtual std::optional<Instant> waitUntil() const { return std::nullopt; }
    // When a failed refresh starts again by itself (a failure that passes: Spotify down for a
    // while, no network); none when nothing is planned.
    virtual std::optional<Instant> retryAt() const { return std::nullopt; }
    // Whether the running refresh is a try again, after such a failure or a wait.
    virtual bool isRetrying() const { return false; }
    // Why the library cannot be refreshed until the user connects the account again (Spotify
    // ended the session); none while the account is connected.
    virtual std::optional<QString> sessionEnded() const { return std::nullopt; }
    // Starts connecting the account again (the login in the web browser).
    virtual void connectAgain() {}
    // Refreshes the library; never throws.
    virtual QCoro::Task<> load() = 0;
    // The record of an item; throws when it cannot be had.
    virtual QCoro::Task<Record> record(LibraryItem item) = 0;
    // The record of an item if it is at hand without loading anything.
    virtual std::optional<Record> cachedRecord(const LibraryItem &) const { return std::nullopt; }
    // The find index of entries() when it was made ahead and is ready; nothing otherwise, and
    // whoever needs one makes it.
    virtual std::shared_ptr<const FindIndex> findIndex() const { return nullptr; }

Q_SIGNALS:
    void entriesChanged();
    void isLoadingChanged();
    void errorChanged();
    void loadProgressChanged();
    void waitUntilChanged();
    void retryChanged();
    void sessionChanged();
};

} // namespace velloran
