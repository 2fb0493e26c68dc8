// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UserFacingError.h"

namespace velloran {

// Why the web playback engine refused a request.
class EngineError : public UserFacingError {
public:
    enum class Kind { notReady, cannotPlay };

    static EngineError notReady() { return EngineError(Kind::notReady, QStringLiteral("The player isn't connected to Spotify.")); }
    // The player cannot get ready here; `diagnosis` says why and what to do.
    static EngineError cannotPlay(QString diagnosis) { return EngineError(Kind::cannotPlay, std::move(diagnosis)); }

    Kind kind() const { return m_kind; }

private:
    EngineError(Kind kind, QString message)
        : UserFacingError(std::move(message)), m_kind(kind)
    {
    }

    Kind m_kind;
};

} // namespace velloran
