// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "artwork/ArtworkStore.h"

#include <QNetworkAccessManager>

namespace velloran::test {

// An artwork store of its own for one test, render or benchmark, over a network of its own:
// what the program's services hand every view of a cover. Best on the test's manual clock,
// so that a save of the colours still waiting when the test ends goes with that clock.
class TestArtworkStore {
public:
    explicit TestArtworkStore(Clock &clock) : m_store(&m_network, clock) {}

    ArtworkStore &operator*() { return m_store; }
    ArtworkStore *operator->() { return &m_store; }

private:
    QNetworkAccessManager m_network;
    ArtworkStore m_store;
};

} // namespace velloran::test
