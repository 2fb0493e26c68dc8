// SPDX-License-Identifier: GPL-3.0-or-later
#include "webplayer/PlayerWebPage.h"

#include "webplayer/WebPlayerLog.h"

#include <QRegularExpression>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace velloran {

PlayerWebPage::PlayerWebPage(QWebEngineProfile *profile, PlayerPagePolicy policy, QObject *parent)
    : QWebEnginePage(profile, parent), m_policy(std::move(policy))
{
    hardenPlayerSettings(settings());
    // Every feature permission request is answered with a refusal the moment it arrives.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
}

bool PlayerWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    if (isMainFrame) {
        // The allowance is spent by the next main-frame navigation whether or not it is the
        // intended one. After setHtml, reloads, link clicks and script redirects of the page are
        // all refused until allowNextLoad is called again.
        const bool allowed = m_loadAllowed;
        m_loadAllowed = false;
        if (!allowed)
            qCDebug(webPlayerLog) << "refused a navigation of the player page";
        return allowed;
    }
    // The SDK works through a frame of its own host; nothing else may be framed.
    if (m_policy.allowsFrame(url))
        return true;
    qCDebug(webPlayerLog) << "refused a frame of the player page";
    return false;
}

// Returning null refuses every popup and window.open, on top of JavascriptCanOpenWindows being
// off.
QWebEnginePage *PlayerWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    return nullptr;
}

// The level is dropped; every message goes to the debug category with its source and line.
void PlayerWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                             int lineNumber, const QString &sourceID)
{
    Q_UNUSED(level)
    qCDebug(webPlayerLog) << "page:" << sourceID << lineNumber << message;
}

void hardenPlayerSettings(QWebEngineSettings *settings)
{
    using S = QWebEngineSettings;
    // Media may start without a click since nobody can click the page; JavaScript and local
    // storage stay on for the player.
    settings->setAttribute(S::PlaybackRequiresUserGesture, false);
    settings->setAttribute(S::JavascriptEnabled, true);
    settings->setAttribute(S::LocalStorageEnabled, true);
    for (const S::WebAttribute attribute : {S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard, S::JavascriptCanPaste,
                                 S::LocalContentCanAccessRemoteUrls, S::LocalContentCanAccessFileUrls,
                                 S::ErrorPageEnabled, S::PluginsEnabled, S::FullScreenSupportEnabled,
                                 S::ScreenCaptureEnabled, S::WebGLEnabled, S::Accelerated2dCanvasEnabled,
                                 S::AutoLoadIconsForPage, S::TouchIconsEnabled, S::FocusOnNavigationEnabled,
                                 S::HyperlinkAuditingEnabled, S::AllowRunningInsecureContent,
                                 S::AllowGeolocationOnInsecureOrigins, S::AllowWindowActivationFromJavaScript,
                                 S::DnsPrefetchEnabled, S::PdfViewerEnabled, S::NavigateOnDropEnabled,
 S::SpatialNavigationEnabled,
                                 S::LinksIncludedInFocusChain})
        settings->setAttribute(attribute, false);
    // Navigations to schemes the engine does not know are refused outright.
    settings->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

QString userAgentWithoutQtToken(const QString &userAgent)
{
    // Removes the token along with the whitespace before it, and simplified() collapses what is
    // left, so "A QtWebEngine/x B" becomes "A B".
    static const QRegularExpression qtToken(u"\\s*QtWebEngine/\\S+"_s);
    return QString(userAgent).remove(qtToken).simplified();
}

} // namespace velloran
