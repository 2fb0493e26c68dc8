// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Each group of endpoints registers its routes on the server; a new group is a new file
// with one such function, called from the server's constructor.

namespace velloran::standin {

class StandinServer;

void registerAccountRoutes(StandinServer &server);   // /authorize, /api/token
void registerWebApiRoutes(StandinServer &server);    // /v1/me, albums, playlists
void registerControlRoutes(StandinServer &server);   // /standin/...: scripting from outside
void registerCoverRoutes(StandinServer &server);     // /covers/{id}/{size}: generated cover images
void registerConnectRoutes(StandinServer &server);   // /v1/me/player state, devices, transfer, pause, seek; /standin/connect
void registerPlayerRoutes(StandinServer &server);    // /v1/me/player/..., the SDK script and its push channel

} // namespace velloran::standin
