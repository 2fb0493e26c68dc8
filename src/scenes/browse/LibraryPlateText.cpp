// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/LibraryPlateText.h"

#include "core/WaitSentence.h"
#include "scenes/browse/NameCollation.h"

using namespace Qt::StringLiterals;

namespace velloran {

QString groupedCount(qint64 count, const QLocale &locale)
{
    // userLocale gives the C locale English grouping.
    return userLocale(locale).toString(count);
}

QString plateActionLabel(PlateText::Action action)
{
    // Action::none, like any value not listed, gives an empty label.
    switch (action) {
    case PlateText::Action::none:
        break;
    case PlateText::Action::tryAgain:
        return u"Try again"_s;
    case PlateText::Action::tryAgainNow:
        return u"Try again now"_s;
    case PlateText::Action::connect:
        return u"Connect"_s;
    }
    return {};
}

// The checks run in order of priority, and the first that applies wins.
std::optional<PlateText> libraryPlateText(const LibraryState &state, Instant now)
{
    using Action = PlateText::Action;
    if (state.sessionEnded)
        return PlateText{*state.sessionEnded, Action::connect};
    // A wait shows only while it lies ahead. Once it has passed, the later checks decide.
    if (state.waitUntil && *state.waitUntil > now)
        return PlateText{waitSentence(*state.waitUntil, now)};
    if (state.isLoading && state.retrying)
        return PlateText{tryingAgainSentence()};
    if (state.error && !state.isLoading) {
        if (!state.retryAt)
            return PlateText{*state.error, Action::tryAgain};
        // A retry that is due shows "trying again" instead of a time already past.
        if (*state.retryAt <= now)
            return PlateText{tryingAgainSentence()};
        return PlateText{retrySentence(*state.error, *state.retryAt, now), Action::tryAgainNow};
    }
    if (state.isLoading && !state.hasEntries) {
        QString text = u"Fetching your records"_s;
        // Progress is added only when the total is known and above 0, as in "Fetching your records
        // · 1,250 of 3,000".
        if (state.progress && state.progress->total > 0)
            text += u" \u00B7 "_s + groupedCount(state.progress->read) + u" of "_s
                + groupedCount(state.progress->total);
        return PlateText{text};
    }
    if (state.sceneNote)
        return PlateText{*state.sceneNote};
    return std::nullopt;
}

} // namespace velloran
