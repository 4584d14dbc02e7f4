// The world's fingerprint and its self-check, which every scenario test runs.
//
// The hash is an MD5 over the stored images of the world: the map (size, tiles, regions),
// every pool (its header and every record slot, free ones included, in little-endian as a
// save writes them), the per-pool counters the saves carry, the statistics, the command
// queue, the computer players' save blocks, and of the game object the tick, the player
// count and the player records. Left out is whatever only the local player sees or only
// the display and interface write, so that peers, windowed and headless runs hash alike:
//   - tile bytes 11-12 (search scratch: the interface's clicks search too), 14 (changed
//     bits, cleared by the terrain renderer) and 16 (house-site type, the local player's);
//   - the unit record's last-drawn sprite word (bytes 12-13);
//   - of the game object the frame time and timers, the redraw flags, the colours, the
//     minimap cursor, the local player and its end-of-game counters, the game mode and
//     mission number, the page selections, the tactic flag (it only mutes alarms), the
//     whole network state and package headers, and each player's turn-received flag;
//   - the message pool and the attack alarm (the local player's).
// A pool or map that does not exist (null global) adds a marker instead, so tests can hash
// partial worlds.
//
// The integrity check asks the map and every existing pool for its own consistency and
// reports the first fault.
#pragma once
#include <string>

class QorMD5;

// Adds the world's image to an MD5 in progress.
void L_WORLD_HashInto(QorMD5 &md5);
// The hash as 32 lower-case hex digits.
std::string L_WORLD_Hash();
// true when every existing part of the world is consistent; otherwise false, and why (when
// not null) names the first fault.
bool L_WORLD_CheckIntegrity(std::string *why);
// A map read from a file may carry unit and house words that no live record backs (outside
// input that the simulation would follow as indices): clears every tile's unit word that
// does not name a live unit standing there, and every house word that names no house in
// use. Run when pools are built over a loaded map and after a save's pools are loaded.
void L_WORLD_ClearUnbackedTileWords();
