#include "model/CoverFileName.h"

#include <QCryptographicHash>

namespace velloran {

QString coverFileName(const QUrl &url)
{
    const QByteArray digest =
        QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(32));
}

} // namespace velloran
