// SPDX-License-Identifier: GPL-3.0-or-later
// What the hidden player page may run and frame, as plain rules; the sound tests show the
// web engine keeping to them.

#include "playback/PlayerPagePolicy.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

TEST(PlayerPagePolicy, FramesComeOnlyFromTheSdksOrigin)
{
    // An empty SDK URL selects the default script URL. The origin is its scheme and host.
    const PlayerPagePolicy real = PlayerPagePolicy::forSdk(QString());
    EXPECT_EQ(real.sdkUrl, u"https://sdk.scdn.co/spotify-player.js"_s);
    EXPECT_EQ(real.sdkOrigin, u"https://sdk.scdn.co"_s);
    const PlayerPagePolicy standin = PlayerPagePolicy::forSdk(u"http://127.0.0.1:4567/standin/sdk/spotify-player.js"_s);
    // A non-default port stays in the origin, which is why 4567 and 4568 differ below.
    EXPECT_EQ(standin.sdkOrigin, u"http://127.0.0.1:4567"_s);

    // The host is compared case-insensitively but exactly, so look-alike paths and suffixed hosts
    // are refused. The scheme and port must match. Of the about: URLs only blank and srcdoc pass,
    // and data: and javascript: are always refused.
    const QList<std::pair<const char *, bool>> frames{
        {"https://sdk.scdn.co/embedded/index.html?id=1", true},
        {"https://SDK.scdn.co/embedded/index.html", true},
        {"about:blank", true},
        {"about:srcdoc", true},
        {"http://sdk.scdn.co/embedded/index.html", false},
        {"https://sdk.scdn.co:8443/embedded/index.html", false},
        {"https://evil.example/sdk.scdn.co", false},
        {"https://sdk.scdn.co.evil.example/", false},
        {"https://127.0.0.1/", false},
        {"data:text/html,hi", false},
        {"javascript:alert(1)", false},
        {"about:config", false},
    };
    for (const auto &[url, allowed] : frames)
        EXPECT_EQ(real.allowsFrame(QUrl(QString::fromLatin1(url))), allowed) << url;
    EXPECT_TRUE(standin.allowsFrame(QUrl(u"http://127.0.0.1:4567/x"_s)));
    EXPECT_FALSE(standin.allowsFrame(QUrl(u"http://127.0.0.1:4568/x"_s)));
    EXPECT_FALSE(standin.allowsFrame(QUrl(u"http://localhost:4567/x"_s)));
    // about:blank as the SDK URL gives no origin, so even the default host is refused.
    EXPECT_FALSE(PlayerPagePolicy::forSdk(u"about:blank"_s).allowsFrame(QUrl(u"https://sdk.scdn.co/"_s)));
}

TEST(PlayerPagePolicy, ThePageAllowsItsOwnScriptsByHashAndTheSdksOrigin)
{
    // @CSP@ and @SDK_URL@ are placeholders that playerPageHtml fills; the SDK URL goes in as a
    // quoted string literal.
    const QString page = u"<meta http-equiv=\"Content-Security-Policy\" content=\"@CSP@\">"
                         u"<script>const sdkUrl = @SDK_URL@;</script><p>x</p><script>\nrun();\n</script>"_s;
    const QString html = playerPageHtml(page, PlayerPagePolicy::forSdk(QString()));
    const auto hash = [](const QString &script) -> QString {
        // A CSP hash source is 'sha256-' plus the base64 SHA-256 of the script text exactly as it
        // sits between its tags, as UTF-8. The surrounding newlines are part of it, so any
        // whitespace change in the page changes the hash.
        return u"'sha256-"_s + QString::fromLatin1(QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toBase64())
               + u'\'';
    };
    EXPECT_TRUE(html.contains(u"<script>const sdkUrl = \"https://sdk.scdn.co/spotify-player.js\";</script>"_s));
    // The page's script hashes come in document order, followed by the SDK origin.
    EXPECT_TRUE(html.contains(u"script-src "_s + hash(u"const sdkUrl = \"https://sdk.scdn.co/spotify-player.js\";"_s) + u' '
                              + hash(u"\nrun();\n"_s) + u" https://sdk.scdn.co;"_s))
        << html.toStdString();
    EXPECT_TRUE(html.contains(u"frame-src https://sdk.scdn.co;"_s));
    EXPECT_TRUE(html.contains(u"default-src 'none';"_s));
    // No 'unsafe-inline' comes before the origin, so inline scripts run only by their hashes.
    EXPECT_FALSE(html.contains(u"unsafe-inline' https"_s));
    // No '@' left means every placeholder was replaced.
    EXPECT_FALSE(html.contains(u"@"_s));

    // Without an SDK origin nothing but the page's own scripts runs, and nothing is framed.
    const QString bare = playerPageHtml(page, PlayerPagePolicy::forSdk(u"about:blank"_s));
    EXPECT_TRUE(bare.contains(u"frame-src 'none';"_s)) << bare.toStdString();
    // The SDK URL is still substituted, quoted, even when it gives no origin.
    EXPECT_TRUE(bare.contains(u"\"about:blank\""_s));
}
