// The per-turn hash log of a network game: with TARVOLK_HASH_LOG=FILE in the environment,
// every turn the game executes appends "tick T world HASH" to FILE (written at once, so a
// peer that is killed leaves the turns it played), and two peers' logs show where their
// worlds parted. Without it the world's default stands.
#pragma once

// Installs the log when the environment asks for one (the file is made anew at the first
// turn). true when installed.
bool MAIN_InstallHashLog();
