// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LibraryAdapter.h"

#include "core/FailureForLog.h"
#include "core/UserFacingError.h"
#include "model/Library.h"
#include "model/ModelLog.h"
#include "spotify/AuthError.h"
#include "spotify/SpotifyAuth.h"

using namespace Qt::StringLiterals;

namespace velloran {

LibraryAdapter::LibraryAdapter(Library &library, SpotifyAuth *auth, QObject *parent)
    : LibraryAccess(parent)
    , m_library(library)
    , m_auth(auth)
{
    connect(&library, &Library::retryChanged, this, &LibraryAccess::retryChanged);
    // Without an account, sessionEnded() always answers none and no session signals are wired.
    if (auth) {
        connect(auth, &SpotifyAuth::tokensChanged, this, &LibraryAccess::sessionChanged);
        connect(auth, &SpotifyAuth::signedOutBecauseChanged, this, &LibraryAccess::sessionChanged);
        // A login that worked, by whatever way, ends what a failed one said.
        connect(auth, &SpotifyAuth::tokensChanged, this, [this] {
            // Only a signed-in state clears the stored failure, so a change of tokens that leaves
            // the account signed out keeps the message from the last failed Connect.
            if (m_auth->isLoggedIn())
                m_reconnectFailure.reset();
        });
    }
    // Albums, playlists and dates each feed the shelf entries, so a change to any of the three is
    // passed on as entriesChanged, and the other library signals are forwarded one to one.
    connect(&library, &Library::albumsChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::playlistsChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::addedAtChanged, this, &LibraryAccess::entriesChanged);
    connect(&library, &Library::isLoadingChanged, this, &LibraryAccess::isLoadingChanged);
    connect(&library, &Library::errorChanged, this, &LibraryAccess::errorChanged);
    connect(&library, &Library::loadProgressChanged, this, &LibraryAccess::loadProgressChanged);
    connect(&library, &Library::waitUntilChanged, this, &LibraryAccess::waitUntilChanged);
}

// Each reader below forwards to the Library unchanged; entries() returns a copy of the list, which
// Qt's implicit sharing makes cheap.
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

// A connected account, or no account, ends no session; otherwise the failure of the last Connect
// takes precedence over the reason the session was ended.
std::optional<QString> LibraryAdapter::sessionEnded() const
{
    if (!m_auth || m_auth->isLoggedIn())
        return std::nullopt;
    if (m_reconnectFailure)
        return m_reconnectFailure;
    return m_auth->signedOutBecause();
}

void LibraryAdapter::setReconnectFailure(std::optional<QString> failure)
{
    // Without this check, each connectAgain would emit sessionChanged even when there was no
    // failure to clear.
    if (m_reconnectFailure == failure)
        return;
    m_reconnectFailure = std::move(failure);
    Q_EMIT sessionChanged();
}

void LibraryAdapter::connectAgain()
{
    if (!m_auth)
        return;
    // A login that fails says why on the plate; a cancelled one leaves the plate as it was.
    setReconnectFailure(std::nullopt);
    // The coroutine holds QPointers, so if the adapter is destroyed while the login runs, self is
    // null when it finishes and the failure is dropped.
    [](QPointer<SpotifyAuth> auth, QPointer<LibraryAdapter> self) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            auto login = auth->login();
            co_await std::move(login);
        } catch (const LoginCancelled &) {
        } catch (...) {
            // The full failure goes only to the debug log; the plate gets the user-facing text, or
            // the given fallback message.
            qCDebug(modelLog) << "connecting again failed:" << failureForLog(std::current_exception());
            failure = userFacingText(std::current_exception(), u"The login failed."_s);
        }
        if (self && failure)
            self->setReconnectFailure(std::move(failure));
    }(m_auth, this);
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
