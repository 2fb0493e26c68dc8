// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Migration.h"

#include "app/AppLog.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace velloran {

bool Migration::run(QSettings &settings, QSettings *oldSettings, const QString &dataRoot)
{
    // Once the done flag reads true, every later call returns false at once, touching neither
    // settings nor folders.
    if (settings.value(doneKey, false).toBool())
        return false;
    // The flag is saved and synced before any copying, so a start that fails partway through is
    // not retried on the next run.
    settings.setValue(doneKey, true);
    settings.sync();

    if (oldSettings) {
        for (const QString &key : {u"clientID"_s, u"autoFlip"_s}) {
            // A key the current settings already hold wins; only keys missing here are copied from
            // the earlier suite.
            if (!settings.contains(key) && oldSettings->contains(key))
                settings.setValue(key, oldSettings->value(key));
        }
        settings.sync();
    }

    if (dataRoot.isEmpty())
        return false;
    const QDir root(dataRoot);
    const QString from = root.filePath(u"Cobbleden"_s);
    const QString to = root.filePath(u"Velloran"_s);
    // The folder moves only when the earlier one exists and nothing is at the new name, so current
    // data is never overwritten.
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to))
        return false;
    // A failed move is left as it is: the program starts afresh beside the old folder.
    if (QDir().rename(from, to))
        return true;
    qCWarning(appLog).noquote() << "the earlier data folder could not be moved to" << to;
    return false;
}

} // namespace velloran
