// SPDX-License-Identifier: GPL-3.0-or-later
#include "webplayer/WebEngineSetup.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

const QString libraryName = u"libwidevinecdm.so"_s;
const QString platformPart = u"_platform_specific/linux_x64/libwidevinecdm.so"_s;

// Only a readable regular file, with symlinks followed, counts, and its absolute path is returned;
// folders and unreadable files give nullopt.
std::optional<QString> existingFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return info.absoluteFilePath();
    return std::nullopt;
}

// The library inside the highest-numbered version folder below `parent`.
std::optional<QString> newestVersion(const QString &parent, const QString &inside)
{
    const QDir dir(parent);
    std::optional<QString> best;
    QVersionNumber bestVersion;
    // Folder names that do not start with a version number are skipped. Only folders that actually
    // hold a readable library compete, so an empty newer folder does not hide an older working
    // one. For example, of "4.10.2710.0" and "4.10.2557.0", both holding the library, the first
    // wins.
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(entry);
        if (version.isNull())
            continue;
        // With equal versions the first folder listed stays, since the comparison is strict.
        if (const auto file = existingFile(dir.filePath(entry) + u'/' + inside); file && (!best || version > bestVersion)) {
            best = file;
            bestVersion = version;
        }
    }
    return best;
}

std::optional<QString> inFirefoxProfiles(const QString &profilesFolder)
{
    const QDir dir(profilesFolder);
    // Profiles are tried in name order and the first one holding any version wins; versions are
    // not compared across profiles.
    for (const QString &profile : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (const auto file = newestVersion(dir.filePath(profile) + u"/gmp-widevinecdm"_s, libraryName))
            return file;
    }
    return std::nullopt;
}

} // namespace

WidevineSearch systemWidevineSearch()
{
    return {qEnvironmentVariable("VELLORAN_WIDEVINE_PATH"), QDir::homePath(), u"/"_s};
}

std::optional<QString> findWidevine(const WidevineSearch &search)
{
    // The override is tried first. A folder is searched for the library directly inside it, then
    // at the platform subpath; anything else must be the library file itself. If it yields nothing
    // the search falls through to the usual places rather than failing.
    if (!search.overridePath.isEmpty()) {
        const QFileInfo info(search.overridePath);
        if (info.isDir()) {
            for (const QString &inside : {libraryName, platformPart}) {
                if (const auto file = existingFile(QDir(search.overridePath).filePath(inside)))
                    return file;
            }
        } else if (const auto file = existingFile(search.overridePath)) {
            return file;
        }
    }
    const QString root = QDir(search.root).absolutePath();
    // System paths are joined under `root` and cleaned, so a test with its own root searches below
    // that folder; paths under `home` are not joined to the root.
    const auto system = [&root](const QString &path) { return QDir::cleanPath(root + u'/' + path); };
    const QString home = search.home;

    // The order decides which copy wins: Chrome's installed copies, then Chrome's per-user
    // downloads, Chromium's installed copies, Chromium's per-user downloads, and last the Firefox
    // profiles. The first readable file ends the search.
    for (const QString &chrome : {u"opt/google/chrome"_s, u"opt/google/chrome-beta"_s, u"opt/google/chrome-unstable"_s}) {
        for (const QString &inside : QStringList{u"WidevineCdm/"_s + platformPart, libraryName}) {
            if (const auto file = existingFile(system(chrome + u'/' + inside)))
                return file;
        }
    }
    // An empty home is skipped, so the search never looks at "/.config/..." at the filesystem
    // root.
    if (!home.isEmpty()) {
        if (const auto file = newestVersion(home + u"/.config/google-chrome/WidevineCdm"_s, platformPart))
            return file;
    }
    for (const QString &chromium : {u"usr/lib/chromium"_s, u"usr/lib64/chromium"_s, u"usr/lib/chromium-browser"_s}) {
        for (const QString &inside : QStringList{u"WidevineCdm/"_s + platformPart, libraryName}) {
            if (const auto file = existingFile(system(chromium + u'/' + inside)))
                return file;
        }
    }
    if (!home.isEmpty()) {
        if (const auto file = newestVersion(home + u"/.config/chromium/WidevineCdm"_s, platformPart))
            return file;
        for (const QString &profiles : {u"/.mozilla/firefox"_s, u"/snap/firefox/common/.mozilla/firefox"_s,
                                        u"/.var/app/org.mozilla.firefox/.mozilla/firefox"_s}) {
            if (const auto file = inFirefoxProfiles(home + profiles))
                return file;
        }
    }
    return std::nullopt;
}

QStringList playerChromiumFlags(const std::optional<QString> &widevinePath, bool sandboxed)
{
    // The page is never shown: it needs no GPU process or OpenGL (loading the driver alone costs
    // tens of megabytes and a twentieth of a second at start).
    QStringList flags{u"--disable-features=HardwareMediaKeyHandling,AudioServiceOutOfProcess"_s, u"--disable-gpu"_s};
    if (!sandboxed)
        flags.append(u"--no-zygote"_s);
    if (widevinePath)
        flags.append(u"--widevine-path="_s + *widevinePath);
    return flags;
}

QStringList mergedChromiumFlags(QStringList flags, const QStringList &ours)
{
    for (const QString &flag : ours) {
        // A flag without '=' gives -1, and left(-1) returns the whole flag; the equals > 0 test
        // keeps such flags out of the feature merge.
        const qsizetype equals = flag.indexOf(u'=');
        const QString name = flag.left(equals);
        if (equals > 0 && (name == "--disable-features"_L1 || name == "--enable-features"_L1)) {
            const auto theirs = std::find_if(flags.begin(), flags.end(),
                                             [&](const QString &f) { return f.startsWith(name + u'='); });
            // For example, the user's "--disable-features=A,B" and ours "--disable-features=B,C"
            // become "--disable-features=A,B,C" at the user's flag's position. Only the first user
            // flag of that name is merged into.
            if (theirs != flags.end()) {
                QStringList features = theirs->mid(name.size() + 1).split(u',', Qt::SkipEmptyParts);
                for (const QString &feature : flag.mid(equals + 1).split(u',', Qt::SkipEmptyParts))
                    if (!features.contains(feature))
                        features.append(feature);
                *theirs = name + u'=' + features.join(u',');
                continue;
            }
        }
        // Other flags are appended only when the exact same text is not already there, so a user's
        // --disable-gpu is not repeated; a feature switch the user lacks is appended whole.
        if (!flags.contains(flag))
            flags.append(flag);
    }
    return flags;
}

WebEngineSetup prepareWebEngine(bool lookForWidevine)
{
    // The window is painted by the raster engine and the page is never shown, so nothing needs
    // OpenGL: without GLX the X11 platform never loads the driver (with Mesa's compiler, some
    // sixty megabytes resident and a twentieth of a second at start). A user's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    WebEngineSetup setup;
    if (lookForWidevine)
        setup.widevinePath = findWidevine(systemWidevineSearch());

    // The user's flags are split on spaces with empty parts dropped; the merged list is written
    // back into the same variable, which the engine reads when it starts.
    const QStringList flags = mergedChromiumFlags(
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts),
        playerChromiumFlags(setup.widevinePath, !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")));
    setup.chromiumFlags = flags.join(u' ');
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", setup.chromiumFlags.toLocal8Bit());

    // The page can be examined with a browser's inspector only when asked for, and only
    // from this machine; the user is told what that opens.
    const InspectorRequest inspector = inspectorRequest(
        qEnvironmentVariableIsSet("VELLORAN_INSPECT") ? std::optional(qEnvironmentVariable("VELLORAN_INSPECT")) : std::nullopt);
    setup.inspectorAddress = inspector.address;
    if (setup.inspectorAddress)
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", setup.inspectorAddress->toLatin1());
    if (!inspector.notice.isEmpty())
        std::fprintf(stderr, "%s\n", inspector.notice.toLocal8Bit().constData());
    return setup;
}

InspectorRequest inspectorRequest(const std::optional<QString> &value)
{
    InspectorRequest request;
    if (!value)
        return request;
    bool ok = false;
    const int port = value->trimmed().toInt(&ok);
    if (!ok || port <= 0 || port >= 65536) {
        request.notice = u"VELLORAN_INSPECT is set but is not a port number (1 to 65535); "
                         u"the player page is not opened for inspection."_s;
        return request;
    }
    request.address = u"127.0.0.1:"_s + QString::number(port);
    request.notice = u"VELLORAN_INSPECT is set: while Velloran runs, anyone on this machine can read and control "
                     u"the hidden player page, including your Spotify access token, at http://"_s
                     + *request.address + u". Unset VELLORAN_INSPECT when you are done."_s;
    return request;
}

} // namespace velloran
