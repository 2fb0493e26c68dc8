// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velloran {

// Where to look for an installed Widevine CDM; the fields exist so tests can point the
// search at a folder of their own.
struct WidevineSearch {
    QString overridePath; // VELLORAN_WIDEVINE_PATH: the library itself or a folder holding it
    QString home;         // the user's home folder
    QString root = QStringLiteral("/");
};

// The search as this process sees it: the environment and the real home folder.
WidevineSearch systemWidevineSearch();

// The Widevine library to hand to the web engine, if one is installed: the override first,
// then Chrome's, Chromium's and Firefox's copies, the newest version of each.
std::optional<QString> findWidevine(const WidevineSearch &search);

// Chromium switches for the player page: the Widevine library, if any; Chromium's own
// media-key handling off, so the desktop sees only the program's MPRIS player; and the
// page's sound played from the program's own process rather than a service process of its
// own (one page needs no process apart for it, which would hold tens of megabytes). Without
// the sandbox (`sandboxed` false) the engine also starts no zygote: it would only fork the
// page's one renderer, and holds as much memory again.
QStringList playerChromiumFlags(const std::optional<QString> &widevinePath, bool sandboxed = true);

// The user's switches with ours added; the features both switch off go in one
// --disable-features (and those both switch on in one --enable-features), since Chromium
// reads only the last of a switch.
QStringList mergedChromiumFlags(QStringList flags, const QStringList &ours);

// What VELLORAN_INSPECT (`value`, absent when the variable is not set) asks for: the
// remote-debugging address on the loopback interface for a port number, and what to tell
// the user on standard error whenever the variable is set.
struct InspectorRequest {
    std::optional<QString> address;
    QString notice;
};
InspectorRequest inspectorRequest(const std::optional<QString> &value);

struct WebEngineSetup {
    std::optional<QString> widevinePath;
    QString chromiumFlags;
    // The remote-debugging address, when VELLORAN_INSPECT asked for one.
    std::optional<QString> inspectorAddress;
};

// Prepares Qt WebEngine for the player page. Must run before the application object
// exists, since the web engine reads its switches when it starts. Without `lookForWidevine`
// (the demo playing a computer without it) no module is looked for or handed over.
WebEngineSetup prepareWebEngine(bool lookForWidevine = true);

} // namespace velloran
