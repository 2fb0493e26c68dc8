// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ShelfEntry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace velloran::shelf {

class CoverColours;

// The colour pass: while the shelves are ordered by colour, every cover without a colour gets
// one, and the shelves are then ordered again. A pass started or stopped ends the one under
// way; one ended that way orders nothing.
class ColourPass final : public QObject {
    Q_OBJECT

public:
    // Why a pass starts: the order became colour (or the wall came on screen in it), or records
    // arrived while it is.
    enum class Cause { order, arrival };

    explicit ColourPass(CoverColours &colours, QObject *parent = nullptr);

    // Works out the colours `entries` miss.
    void start(QList<ShelfEntry> entries, Cause cause = Cause::order);
    void stop();

    // How many passes have ordered the shelves again.
    int count() const { return m_count; }

Q_SIGNALS:
    // What the wall tells of the pass under way; none when no pass is.
    void noteChanged(const std::optional<QString> &note);
    // Colours were worked out: the shelves are to be ordered again (`count` went up).
    void reorder(int count);

private:
    void progress(quint64 pass, qsizetype worked, qsizetype total);
    void finish(quint64 pass);

    CoverColours &m_colours;
    quint64 m_pass = 0;
    // A new order is owed once a pass was asked for by the order or found colours missing.
    bool m_owed = false;
    int m_count = 0;
};

} // namespace velloran::shelf
