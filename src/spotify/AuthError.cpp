// SPDX-License-Identifier: GPL-3.0-or-later
#include "spotify/AuthError.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

// What the service says is wrong, from an OAuth error answer (RFC 6749, 5.2).
QString tokenEndpointReason(int status, const QByteArray &body)
{
    // The cap on the reason's length in characters, ellipsis included.
    constexpr qsizetype longest = 300;
    QString reason;
    try {
        // A body that cannot be decoded throws DecodeError. The empty catch below leaves the
        // reason empty, so the status sentence is used instead.
        const JsonReader answer(parseJson(body), {});
        // error_description is preferred over error, and a blank value is skipped. simplified()
        // collapses runs of whitespace, newlines included, into single spaces.
        for (const auto key : {"error_description"_L1, "error"_L1}) {
            if (const std::optional<QString> text = answer.optionalString(key); text && !text->trimmed().isEmpty()) {
                reason = text->simplified();
                break;
            }
        }
    } catch (const DecodeError &) {
    }
    if (reason.isEmpty())
        return u"the accounts service answered "_s + QString::number(status) + u"."_s;
    // Printable characters only, and a bounded line.
    reason.removeIf([](QChar c) { return !c.isPrint(); });
    // A 350-character reason becomes its first 299 characters, trimmed, plus an ellipsis: at most
    // 300 in all.
    if (reason.size() > longest)
        reason = reason.left(longest - 1).trimmed() + u"\u2026"_s;
    return reason;
}

} // namespace

AuthError AuthError::tokenEndpoint(int status, const QByteArray &body)
{
    // Every token refusal starts with the same prefix, so the message reads as one sentence.
    return {Kind::tokenEndpoint, u"Token request failed: "_s + tokenEndpointReason(status, body)};
}

AuthError AuthError::noCode()
{
    return {Kind::noCode, u"Spotify didn't return an authorization code."_s};
}

AuthError AuthError::notLoggedIn()
{
    return {Kind::notLoggedIn, u"Log in to Spotify first."_s};
}

AuthError AuthError::sessionExpired()
{
    return {Kind::sessionExpired, u"Spotify ended the session. Connect your account again."_s};
}

AuthError AuthError::notOnTestList()
{
    return {Kind::notOnTestList,
            u"This Spotify account isn't on Velloran's tester list yet. Ask whoever shared the app to add the email of your Spotify account."_s};
}

AuthError AuthError::needsPremium()
{
    return {Kind::needsPremium, u"Velloran plays music through Spotify, which needs a Premium account."_s};
}

LoginCancelled::LoginCancelled()
    : UserFacingError(u"The login was cancelled."_s)
{
}

} // namespace velloran
