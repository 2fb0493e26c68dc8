// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CoverFileName.h"

#include <QCryptographicHash>

namespace velloran {

QString coverFileName(const QUrl &url)
{
    return coverFileName(url.toString(QUrl::FullyEncoded));
}

QString coverFileName(const QString &encodedUrl)
{
    const QByteArray digest = QCryptographicHash::hash(encodedUrl.toUtf8(), QCryptographicHash::Sha256);
    // Keeps the first 32 hex digits, 16 of the digest's 32 bytes, so every name is 32 lowercase
    // characters.
    return QString::fromLatin1(digest.toHex().left(32));
}

} // namespace velloran
