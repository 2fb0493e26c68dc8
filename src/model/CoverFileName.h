// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace velloran {

// The name under which a cover's bytes are kept in the artwork folder: the start of the
// SHA-256 of the URL, never a part of the URL itself. The artwork store writes covers under
// it and the now-playing bridge hands the desktop the same file, so both agree.
QString coverFileName(const QUrl &url);
// The same for a URL already in its fully encoded text, as the colours file keys covers.
QString coverFileName(const QString &encodedUrl);

} // namespace velloran
