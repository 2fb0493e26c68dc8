// SPDX-License-Identifier: GPL-3.0-or-later
#include "webplayer/PlaybackCheck.h"

#include "webplayer/PlayerWebPage.h"

#include "core/Latch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEngineProfile>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velloran {
namespace {

// The page reports through its title, which the C++ side watches: "probe:" followed by a JSON
// object with aac (the canPlayType string), mse, mseAac, webAudio and widevine. When the Widevine
// request fails, widevineProblem holds the error's message. The title is set once, after the
// key-system request settles.
constexpr auto probeScript = R"(<!doctype html><html><head><script>
(async () => {
  const aacType = 'audio/mp4; codecs="mp4a.40.2"';
  const r = {};
  r.aac = document.createElement("audio").canPlayType(aacType);
  r.mse = typeof MediaSource !== "undefined";
  r.mseAac = r.mse && MediaSource.isTypeSupported(aacType);
  r.webAudio = typeof AudioContext !== "undefined";
  try {
    if (!navigator.requestMediaKeySystemAccess) throw new Error("Encrypted Media Extensions are not available");
    await navigator.requestMediaKeySystemAccess("com.widevine.alpha",
      [{ initDataTypes: ["cenc"], audioCapabilities: [{ contentType: aacType }] }]);
    r.widevine = true;
  } catch (e) {
    r.widevine = false;
    r.widevineProblem = String(e && e.message || e);
  }
  document.title = "probe:" + JSON.stringify(r);
})();
</script></head><body></body></html>)";

// The probe answers within a second or two; a web engine that cannot run it never does.
constexpr auto probeTimeout = 20s;

QString yesNo(bool value)
{
    return value ? u"yes"_s : u"no"_s;
}

// Indents two spaces and pads "label:" to 32 characters, so "AAC audio:" is followed by 22 spaces
// before the value; longer labels are not cut.
QString line(const QString &label, const QString &value)
{
    return u"  "_s + QString(label + u':').leftJustified(32) + value + u'\n';
}

} // namespace

QCoro::Task<std::optional<PlaybackSupport>> probePlaybackSupport()
{
    // The probe frames nothing.
    auto page = std::make_unique<PlayerWebPage>(QWebEngineProfile::defaultProfile(), PlayerPagePolicy{});
    // Must come before setHtml: PlayerWebPage refuses every top-level navigation not let through
    // first, and setHtml is one.
    page->allowNextLoad();
    // The title changes more than once as the page loads, at times twice in one turn; every
    // change is looked at, and the probe's own title ends the wait.
    auto answer = std::make_shared<std::optional<QString>>();
    Latch done;
    QObject::connect(page.get(), &QWebEnginePage::titleChanged, page.get(), [answer, done](const QString &title) mutable {
        if (!*answer && title.startsWith("probe:"_L1)) {
            *answer = title.mid(6);
            done.open();
        }
    });
    // The timeout opens the same latch and leaves the answer empty. Parenting the timer to the
    // page means it is dropped if the page goes first.
    QTimer::singleShot(probeTimeout, page.get(), [done]() mutable { done.open(); });
    page->setHtml(QString::fromUtf8(probeScript), QUrl(u"https://127.0.0.1/"_s));
    co_await done.wait();
    if (!*answer)
        co_return std::nullopt;

    // Invalid JSON gives an empty object, and every missing key reads as false or empty, so a
    // garbled answer reports no support rather than failing.
    const QJsonObject r = QJsonDocument::fromJson((*answer)->toUtf8()).object();
    PlaybackSupport support;
    support.aac = r.value("aac"_L1).toString();
    support.mediaSource = r.value("mse"_L1).toBool();
    support.mediaSourceAac = r.value("mseAac"_L1).toBool();
    support.widevine = r.value("widevine"_L1).toBool();
    support.widevineProblem = r.value("widevineProblem"_L1).toString();
    support.webAudio = r.value("webAudio"_L1).toBool();
    co_return support;
}

QString playbackReport(const std::optional<PlaybackSupport> &support, const WebEngineSetup &setup)
{
    QString report = u"Velloran playback check\n"_s;
    report += line(u"Widevine library"_s,
                   setup.widevinePath ? *setup.widevinePath
                                      : u"not found (looked for Chrome's, Chromium's and Firefox's copies; "
                                        "VELLORAN_WIDEVINE_PATH names another)"_s);
    if (!support) {
        report += u"  The web engine did not answer the check.\n"_s;
        return report;
    }
    // A canPlayType of "probably" reads "yes (probably)"; an empty string reads "no".
    report += line(u"AAC audio"_s, support->aac.isEmpty() ? u"no"_s : u"yes ("_s + support->aac + u')');
    // The AAC part shows only when Media Source exists, as in "yes, AAC no"; without it the line
    // is just "no".
    report += line(u"Media Source Extensions"_s,
                   yesNo(support->mediaSource)
                       + (support->mediaSource ? u", AAC "_s + yesNo(support->mediaSourceAac) : QString()));
    report += line(u"Widevine (com.widevine.alpha)"_s,
                   yesNo(support->widevine)
                       + (support->widevine ? QString() : u" ("_s + support->widevineProblem + u')'));
    report += line(u"Web Audio"_s, yesNo(support->webAudio));
    if (support->canPlaySpotify()) {
        report += u"Spotify playback can work here.\n"_s;
    } else if (!support->widevine) {
        report += u"Spotify playback cannot work here: its player needs the Widevine content decryption module. "
                  "Install Google Chrome or Chromium (with its Widevine component), or set VELLORAN_WIDEVINE_PATH "
                  "to a libwidevinecdm.so, then start Velloran again.\n"_s;
    } else {
        report += u"Spotify playback cannot work here: this Qt WebEngine cannot play AAC through Media Source "
                  "Extensions. Install a Qt WebEngine built with proprietary codecs.\n"_s;
    }
    return report;
}

} // namespace velloran
