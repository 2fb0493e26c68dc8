// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/AuthorizationOpener.h"

#include "spotify/CallbackScheme.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace velloran {

bool BrowserOpener::open(const QUrl &authorizationUrl)
{
    // The scheme handler is registered before the browser opens, so it already exists when the
    // redirect returns. Its result is ignored because an installed program returns false there.
    registerCallbackSchemeForBuildFolder();
    return QDesktopServices::openUrl(authorizationUrl);
}

DirectAuthorizationOpener::DirectAuthorizationOpener(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network)
{
}

bool DirectAuthorizationOpener::open(const QUrl &authorizationUrl)
{
    // The network manager is held by QPointer, so one already destroyed makes the page count as
    // unshowable.
    if (!m_network)
        return false;
    // follow() is a coroutine that returns at its first wait. The outcome arrives later as
    // redirected or failed, so true only means the request started.
    follow(authorizationUrl);
    return true;
}

QCoro::Task<> DirectAuthorizationOpener::follow(QUrl url)
{
    // The opener may be destroyed while the request is awaited. self is then null, and no signal
    // is emitted.
    QPointer<DirectAuthorizationOpener> self(this);
    QNetworkRequest request(url);
    // With manual redirects the 3xx answer itself comes back, Location header and all, instead of
    // being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    try {
        auto answer = exchange(m_network, request, "GET", {}, HttpLimits{});
        const HttpResponse response = co_await std::move(answer);
        if (!self)
            co_return;
        const QUrl location = QUrl::fromEncoded(response.header("Location"), QUrl::StrictMode);
        // Only a 3xx with a Location that parses strictly counts as the redirect; a 200, or a 302
        // with a malformed Location, fails.
        if (response.status / 100 == 3 && location.isValid())
            Q_EMIT self->redirected(location);
        else
            Q_EMIT self->failed(u"The authorisation page answered "_s + QString::number(response.status) + u" without a redirect."_s);
    } catch (const NetworkError &error) {
        if (self)
            Q_EMIT self->failed(error.message());
    }
}

} // namespace velloran
