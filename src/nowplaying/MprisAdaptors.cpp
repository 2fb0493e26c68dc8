// SPDX-License-Identifier: GPL-3.0-or-later
#include "nowplaying/MprisAdaptors.h"

#include "nowplaying/NowPlaying.h"

namespace velloran {

// Forwards the two MPRIS interfaces, org.mpris.MediaPlayer2 and its Player interface, to the
// NowPlaying that owns them: property reads and method calls go straight to the owner, which holds
// all the state. Each adaptor is created as a child of its owner, so it is exported when the owner
// is registered with ExportAdaptors. The player's five transport capabilities all give the same
// answer, offersTransport, so they change together. OpenUri does nothing. Automatic signal relay
// is off, so the bus hears about property changes only through the owner's own PropertiesChanged
// signal.
MprisRootAdaptor::MprisRootAdaptor(NowPlaying *owner)
    : QDBusAbstractAdaptor(owner), m_owner(owner)
{
}

void MprisRootAdaptor::Raise()
{
    m_owner->raise();
}

void MprisRootAdaptor::Quit()
{
    m_owner->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(NowPlaying *owner)
    : QDBusAbstractAdaptor(owner), m_owner(owner)
{
    // Properties of the player change all together in NowPlaying's PropertiesChanged.
    setAutoRelaySignals(false);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_owner->playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return m_owner->metadata(); }
qlonglong MprisPlayerAdaptor::position() const { return m_owner->positionMicroseconds(); }
double MprisPlayerAdaptor::rate() const { return m_owner->rate(); }
void MprisPlayerAdaptor::setRate(double rate) { m_owner->setRate(rate); }
bool MprisPlayerAdaptor::canGoNext() const { return m_owner->offersTransport(); }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_owner->offersTransport(); }
bool MprisPlayerAdaptor::canPlay() const { return m_owner->offersTransport(); }
bool MprisPlayerAdaptor::canPause() const { return m_owner->offersTransport(); }
bool MprisPlayerAdaptor::canSeek() const { return m_owner->offersTransport(); }

void MprisPlayerAdaptor::Next() { m_owner->next(); }
void MprisPlayerAdaptor::Previous() { m_owner->previous(); }
void MprisPlayerAdaptor::Pause() { m_owner->pause(); }
void MprisPlayerAdaptor::PlayPause() { m_owner->playPause(); }
void MprisPlayerAdaptor::Stop() { m_owner->stop(); }
void MprisPlayerAdaptor::Play() { m_owner->play(); }
void MprisPlayerAdaptor::Seek(qlonglong offset) { m_owner->seekBy(offset); }
// The track id is passed through unchecked; NowPlaying ignores the call when the id is not the
// current track's.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    m_owner->setPosition(trackId, position);
}

void MprisPlayerAdaptor::OpenUri(const QString &uri)
{
    // Records come from the library only; the player offers no URI schemes to open.
    Q_UNUSED(uri)
}

} // namespace velloran
