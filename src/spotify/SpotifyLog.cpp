// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/SpotifyLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace velloran {

Q_LOGGING_CATEGORY(spotifyLog, "velloran.spotify", QtWarningMsg)

void logRefusal(const QByteArray &method, const QUrl &url, int status, const QByteArray &body)
{
    // The path only: a query may hold what the user searched for.
    QByteArray shown = body.left(loggedBodyLength);
    for (char &c : shown) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    qCWarning(spotifyLog).noquote() << QString::fromLatin1(method) << url.path() << "answered" << status
                                    << QString::fromUtf8(shown) + (body.size() > loggedBodyLength ? u"\u2026"_s : QString());
}

} // namespace velloran
