#include "scenes/browse/LibraryPlateText.h"

#include "core/WaitSentence.h"
#include "scenes/browse/NameCollation.h"

using namespace Qt::StringLiterals;

namespace velloran {

QString groupedCount(qint64 count, const QLocale &locale)
{
    return userLocale(locale).toString(count);
}

std::optional<PlateText> libraryPlateText(const LibraryState &state, Instant now)
{
    if (state.waitUntil && *state.waitUntil > now)
        return PlateText{waitSentence(*state.waitUntil, now), false};
    if (state.error && !state.isLoading)
        return PlateText{*state.error, true};
    if (state.isLoading && !state.hasEntries) {
        QString text = u"Fetching your records"_s;
        if (state.progress && state.progress->total > 0)
            text += u" \u00B7 "_s + groupedCount(state.progress->read) + u" of "_s
                + groupedCount(state.progress->total);
        return PlateText{text, false};
    }
    if (state.sceneNote)
        return PlateText{*state.sceneNote, false};
    return std::nullopt;
}

} // namespace velloran
