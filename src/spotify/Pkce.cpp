// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/Pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace velloran {

namespace {

// The trailing '=' padding is dropped; the output is plain ASCII, so reading it as Latin-1 keeps
// every character.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

Pkce Pkce::generate()
{
    // Sixteen words give 64 bytes, which encode to 86 characters, inside the 43 to 128 that RFC
    // 7636 allows a verifier.
    std::array<quint32, 16> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    Pkce pkce;
    pkce.verifier = base64Url(bytes);
    pkce.challenge = challengeFor(pkce.verifier);
    return pkce;
}

QString Pkce::challengeFor(const QString &verifier)
{
    // The verifier is ASCII, so its UTF-8 bytes are its characters as they stand.
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace velloran
