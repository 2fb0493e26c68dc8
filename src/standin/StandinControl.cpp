// SPDX-License-Identifier: GPL-3.0-or-later
// Scripting the stand-in from another process (the demo, a shell): faults, the account's
// behaviour and the request counters, all as small JSON documents under /standin/.

#include "standin/StandinRoutes.h"
#include "standin/StandinServer.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran::standin {

namespace {

// Both a body that is not JSON and a field of the wrong type throw DecodeError, which becomes a
// 400 carrying its message. Changes that apply made before the throw stay in place. Success
// answers 204.
template<typename Apply>
Reply withJsonBody(const Request &request, Apply apply)
{
    try {
        const JsonReader reader(parseJson(request.body), {});
        apply(reader);
        return Reply::noContent();
    } catch (const DecodeError &error) {
        return Reply::apiError(400, error.message());
    }
}

} // namespace

void registerControlRoutes(StandinServer &server)
{
    server.addRoute("POST", u"/standin/faults"_s, [&server](const Request &request) {
        return withJsonBody(request, [&server](const JsonReader &reader) {
            // The path is the key FaultBook matches requests against, and faults posted for the
            // same path queue behind one another.
            const QString path = reader.string("path"_L1);
            // Fault::fromJson reads the same whole object, so "path" sits beside "status", "times"
            // and the rest.
            server.faults().add(path, Fault::fromJson(reader.object()));
        });
    });
    // Only the scripted faults go; the request counts stay until DELETE /standin/requests.
    server.addRoute("DELETE", u"/standin/faults"_s, [&server](const Request &) {
        server.faults().clear();
        return Reply::noContent();
    });
    // The answer is {"counts": {path: n}} for every path the book has counted since the last
    // reset.
    server.addRoute("GET", u"/standin/requests"_s, [&server](const Request &) {
        QJsonObject counts;
        for (auto it = server.faults().counts().cbegin(); it != server.faults().counts().cend(); ++it)
            counts.insert(it.key(), it.value());
        return Reply::json({{u"counts"_s, counts}});
    });
    server.addRoute("DELETE", u"/standin/requests"_s, [&server](const Request &) {
        server.faults().resetCounts();
        return Reply::noContent();
    });
    server.addRoute("POST", u"/standin/account"_s, [&server](const Request &request) {
        return withJsonBody(request, [&server](const JsonReader &reader) {
            Accounts &accounts = server.accounts();
            if (const auto expiresIn = reader.optionalNumber("expiresIn"_L1))
                accounts.expiresIn = *expiresIn;
            if (const auto rotate = reader.optionalBool("rotateRefreshTokens"_L1))
                accounts.rotateRefreshTokens = *rotate;
            if (const auto deny = reader.optionalBool("denyAuthorization"_L1))
                accounts.denyAuthorization = *deny;
            if (const auto allowed = reader.optionalBool("onAllowList"_L1))
                accounts.onAllowList = *allowed;
            // The key's presence is checked first, so a body without "product" leaves it alone and
            // one with it always replaces it.
            if (reader.object().contains("product"_L1))
                accounts.product = reader.optionalString("product"_L1);
            // These two are one-shot actions that run only on true. False or absent does nothing.
            if (reader.optionalBool("expireAccessTokens"_L1).value_or(false))
                accounts.expireAccessTokens();
            if (reader.optionalBool("revokeRefreshTokens"_L1).value_or(false))
                accounts.revokeRefreshTokens();
        });
    });
}

} // namespace velloran::standin
