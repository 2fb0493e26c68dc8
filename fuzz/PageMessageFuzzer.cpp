// SPDX-License-Identifier: GPL-3.0-or-later
// Messages posted by the hidden player page, which runs third-party script: whatever the
// page sends, what reaches the engine stays within the stated bounds.

#include "FuzzCheck.h"

#include "core/Json.h"
#include "playback/PlayerPageMessage.h"

using namespace velloran;
using velloran::fuzz::require;

namespace {

// An empty optional counts as bounded; a present text passes only at 512 UTF-16 code units or
// fewer, so a track URI of 513 units fails the check.
bool bounded(const std::optional<QString> &text)
{
    return !text || text->size() <= 512;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonValue body;
    try {
        // Bytes that are not JSON end the run quietly; only a parsed value goes on to the message
        // parser.
        body = parseJson(fuzz::bytesOf(data, size));
    } catch (const DecodeError &) {
        return 0;
    }
    // Each run passes the same default Instant, so the outcome depends only on the bytes; a
    // nullopt result is a body the parser refused, which needs no check.
    const std::optional<PageMessage> message = parsePageMessage(body, Instant{});
    if (!message)
        return 0;
    // Only the State, Ready and Error kinds are checked here; a message of any other kind passes
    // with no check.
    if (const auto *state = std::get_if<page_message::State>(&*message)) {
        require(bounded(state->state.trackURI) && bounded(state->state.linkedFromURI), "identifiers are bounded");
        // The list's length and each entry are bounded apart: up to 1000 entries of up to 512
        // units each.
        require(state->state.previousURIs.size() <= 1000, "the previous list is bounded");
        for (const QString &uri : state->state.previousURIs)
            require(uri.size() <= 512, "previous URIs are bounded");
    } else if (const auto *ready = std::get_if<page_message::Ready>(&*message)) {
        require(bounded(ready->deviceID), "the device id is bounded");
    } else if (const auto *error = std::get_if<page_message::Error>(&*message)) {
        require(error->message.size() <= 2000, "error messages are bounded");
    }
    return 0;
}
