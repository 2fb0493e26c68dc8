// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace velloran {

struct SpotifyTrack;
template<typename Element>
struct SpotifyPage;

// A page of an album's tracks packed into one block of bytes. The library keeps the first
// page of every saved album for as long as it runs: as SpotifyTrack values (seven optionals
// and a string block for each uri and name) a collection of 20,000 albums held about 70 MB of
// them. Packed, a track takes little more than its texts' characters: a uri of the usual form
// keeps only its id, a text of Latin-1 characters one byte each, a track that names the same
// artists as an earlier track of the page only the list's number.
//
// What is put in comes back exactly: every UTF-16 unit of a text, every bit of a number, an
// absent field absent. The packing of a page is always the same, so two pages are equal
// exactly when their tracks and links are.
class PackedTrackPage {
public:
    // No tracks and no next page.
    PackedTrackPage();
    explicit PackedTrackPage(const SpotifyPage<SpotifyTrack> &page);

    QList<SpotifyTrack> items() const;
    // The link to the page after this one.
    std::optional<QString> next() const;
    SpotifyPage<SpotifyTrack> page() const;

    // As a page of tracks is read and written.
    static PackedTrackPage fromJson(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const PackedTrackPage &) const = default;

private:
    QByteArray m_bytes;
};

} // namespace velloran
