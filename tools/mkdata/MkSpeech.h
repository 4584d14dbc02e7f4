// The kit's speech archive data/sfx/speech-eng.wav: every speech member the sound pool names
// (the soldiers' answers by type, kind and variant, the other persons' two lines), the three
// alarms' two calls each and the briefings of the kit's missions, spoken by espeak-ng, one
// voice per soldier type, as 8-bit mono PCM at 11025 Hz with the silence around the words
// trimmed. espeak-ng speaks the same bytes every run for the same text and voice, so the
// archive is deterministic too. Texts written for this game.
#pragma once
#include <string>
#include <vector>

#include "tools/mkdata/MkArchive.h"

struct MkSpeechLine {
    std::string name;  // member name without ".wav", as the game asks for it
    std::string text;  // what is said
    std::string voice; // espeak-ng voice and variant
    u32 pitch, speed;  // espeak-ng's pitch (0..99) and words per minute
};

// Every line of the archive, sorted by name.
std::vector<MkSpeechLine> MkSpeech_Lines();
// Speaks the lines (espeak-ng, a few at a time, each through a pipe) and hands back the
// members in the same order; false when espeak-ng fails.
bool MkSpeech_Speak(const std::vector<MkSpeechLine> &lines, std::vector<MkArchiveMember> &members);
// The archive of the given lines.
bool MkSpeech_WriteLines(const char *dataFolder, const std::vector<MkSpeechLine> &lines);
bool MkSpeech_Write(const char *dataFolder);
