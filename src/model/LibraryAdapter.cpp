// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibraryAdapter.h"

#include "core/FailureForLog.h"
#include "model/Library.h"
#include "model/ModelLog.h"
#include "spotify/SpotifyAuth.h"

namespace velloran {

LibraryAdapter::LibraryAdapter(Library &library, SpotifyAuth *auth, QObject *parent)
    : LibraryAccess(parent)
    , m_library(library)
    , m_auth(auth)
{
    connect(&library, &Library::retryChanged, this, &LibraryAccess::retryChanged);
    if (auth) {
        connect(auth, &SpotifyAuth::tokensChanged, this, &LibraryAccess::sessionChanged);
        connect(auth, &SpotifyAuth::signedOutBecauseChanged, this, &LibraryAccess::sessionChanged);
    }
    connect(&library, &Library::albumsChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::playlistsChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::addedAtChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::isLoadingChanged, this, &LibraryAccess::isLoadingChanged);
    connect(&library, &Library::errorChanged, this, &LibraryAccess::errorChanged);
    connect(&library, &Library::loadProgressChanged, this, &LibraryAccess::loadProgressChanged);
    connect(&library, &Library::waitUntilChanged, this, &LibraryAccess::waitUntilChanged);
}

QList<ShelfEntry> LibraryAdapter::entries() const
{
    return m_library.entries();
}

bool LibraryAdapter::isLoading() const
{
    return m_library.isLoading();
}

std::optional<QString> LibraryAdapter::error() const
{
    return m_library.error();
}

std::optional<LoadProgress> LibraryAdapter::loadProgress() const
{
    return m_library.loadProgress();
}

std::optional<Instant> LibraryAdapter::waitUntil() const
{
    return m_library.waitUntil();
}

std::optional<Instant> LibraryAdapter::retryAt() const
{
    return m_library.retryAt();
}

bool LibraryAdapter::isRetrying() const
{
    return m_library.isRetrying();
}

std::optional<QString> LibraryAdapter::sessionEnded() const
{
    if (!m_auth || m_auth->isLoggedIn())
        return std::nullopt;
    return m_auth->signedOutBecause();
}

void LibraryAdapter::connectAgain()
{
    if (!m_auth)
        return;
    // Failures show on the plate through the session's state; a cancelled login leaves it.
    [](QPointer<SpotifyAuth> auth) -> QCoro::Task<> {
        try {
            auto login = auth->login();
            co_await std::move(login);
        } catch (...) {
            qCDebug(modelLog) << "connecting again failed:" << failureForLog(std::current_exception());
        }
    }(m_auth);
}

QCoro::Task<> LibraryAdapter::load()
{
    return m_library.load();
}

QCoro::Task<Record> LibraryAdapter::record(LibraryItem item)
{
    return m_library.record(std::move(item));
}

std::optional<Record> LibraryAdapter::cachedRecord(const LibraryItem &item) const
{
    return m_library.cachedRecord(item);
}

std::shared_ptr<const FindIndex> LibraryAdapter::findIndex() const
{
    return m_library.findIndex();
}

} // namespace velloran
