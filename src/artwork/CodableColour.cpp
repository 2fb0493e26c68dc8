// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork/CodableColour.h"

#include "core/Json.h"

using namespace Qt::StringLiterals;

namespace velloran {

QJsonObject CodableColour::toJson() const
{
    return {{"red"_L1, red}, {"green"_L1, green}, {"blue"_L1, blue}};
}

// Both ends of the range pass: 0 and 1 are accepted, while -0.1 or 1.0001 fail with the
// component's own path, such as the path of "red", rather than the object's.
CodableColour CodableColour::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    const auto component = [&r](QLatin1StringView key) {
        const double v = r.number(key);
        if (v < 0 || v > 1)
            JsonReader::fail(r.childPath(key), u"the component is outside 0 to 1"_s);
        return v;
    };
    // A braced list is evaluated left to right, so red is checked first and the first bad
    // component is the one reported.
    return {component("red"_L1), component("green"_L1), component("blue"_L1)};
}

} // namespace velloran
