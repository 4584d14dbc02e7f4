#include "framework/QorvanDebug.h"

#include <cstring>

// The game sets the mask at start-up; the sound layer tests bit 0x20 before playing.
u16 QorvanDebug::DebugMode = 0;

QorProfileObject::QorProfileObject() : Mode(0), Start(0), Total(0) { std::memset(Text, 0, sizeof Text); }

void QorvanDebug::SetDebugMode(u16 mask) { DebugMode = mask; }
bool QorvanDebug::CheckDebugMode(u16 bits) { return (DebugMode & bits) != 0; }

// Frame-rate and profile reporting are not part of this program.
void QorvanDebug::UpdateFPS(u32) {}
void QorvanDebug::OpenDebugFile() {}
void QorvanDebug::CloseDebugFile() {}
void QorvanDebug::SetProfileMode(u32) {}
void QorvanDebug::InitFPS() {}
void QorvanDebug::ProfileReport() {}
f64 QorvanDebug::FrameTime() { return 0.0; }
f64 QorvanDebug::Fps() { return 0.0; }
f64 QorvanDebug::Idle() { return 0.0; }
