// The game's sound player (global lpSOUND_POOL, one for the whole run): the sound bank
// data/sfx/sounds.dat (up to 1000 WAV images and a pool of sound objects that name a wave
// and its volume behaviour), played through the framework's sound slots 0 to 11 without
// position, at a map tile with the loudness falling off with the distance from the
// listener (the centre of the main view), or as speech read by name from the speech
// archive. No stereo panning.
//
// data/sfx/sounds.dat, little-endian:
//   0        u16 object capacity
//   2        u16 wave count N (at most 1000)
//   4        u32 size[N]
//   4 + 4N   u16 id[N]
//   4 + 6N   per wave: u32 present flag (0 or 1), then, when present and size is not 0,
//            size bytes of a RIFF WAVE file
//   then     the pool image of the sound objects: header and capacity x 26-byte records
// A bank whose counts, sizes, flags or wave indices do not hold up is refused whole and
// leaves an empty pool: the game is then silent.
//
// The volume arithmetic is that of the original 16-bit code: every "trunc" truncates toward
// zero and every intermediate is a signed 16-bit value. Random variations use the C
// library's generator, never the world's.
#pragma once
#include "world/L_POOL.h"
#include "world/SYS_SOUND_OBJECT.h"

class X_SOUND_POOL {
  public:
    static constexpr u32 MAX_WAVES = 1000;
    static constexpr u32 SLOTS = 12; // framework sound slots 0..11

    L_POOL Objects;
    u16 ObjectCapacity;
    u16 WaveCount;
    u8 *WaveData[MAX_WAVES]; // WAV image of wave i (framework block), owned; null absent
    u16 WaveId[MAX_WAVES];   // external id, 0xFFFF free
    u32 WaveSize[MAX_WAVES];
    u32 Enabled; // 0 blocks all playing
    u16 Playing; // sound slots in use
    s32 ListenerX, ListenerY;
    s32 HearingRange; // tiles: 40, or 60 in the high resolution; 1 after Clear
    // Per slot: when its sound started, in sounds started (later is higher), and whether it
    // plays at a map tile. A sound without position that finds eleven playing replaces the
    // sound of a map tile that started first.
    enum SlotUse : u8 { SLOT_OTHER = 0, SLOT_POSITIONAL = 1 };
    u32 SlotStarted[SLOTS];
    u8 SlotUse[SLOTS];
    u32 Started;

    // Links to the game, set by its start-up; null is safe. The speech archive's reader
    // (a framework block with the member, or null; it folds the name in place).
    static u8 *(*LoadSpeech)(char *name);
    // SOUND_VOLUME of the settings (3276 per step of the slider); null counts as 0.
    static u32 (*SettingsVolume)();
    // The language: 0 English; null counts as English.
    static u8 (*Language)();

    X_SOUND_POOL();
    // The bank at path (content folder); an empty, enabled bank when it is missing or
    // refused.
    explicit X_SOUND_POOL(const char *path);
    // The bank from an open file, read from its current position.
    explicit X_SOUND_POOL(void *file);
    ~X_SOUND_POOL();
    X_SOUND_POOL(const X_SOUND_POOL &) = delete;
    X_SOUND_POOL &operator=(const X_SOUND_POOL &) = delete;

    void Clear();
    // An empty bank with room for capacity objects and waves wave slots (at most 1000).
    void Construct(u16 capacity, u16 waves);
    void Destruct();
    // Reads the bank; 1, or 0 when it is refused (the pool is then empty).
    u32 ReadFromFile(void *file);
    u32 Load(void *file);
    // 1, or 0 when a write fails.
    u32 WriteToFile(void *file);

    // Editing the bank (used by the data kit, no screen of the game).
    u16 SearchWaveNum(u16 id) const;
    u16 AddWave(u16 id, const char *path);
    u32 AddObject(const SYS_SOUND_OBJECT *object, const char *path);
    void RemoveObject(u16 index);

    void Update();
    void StopAllBuffers();
    u32 PlayObject(u16 n);
    u32 Play2DObject(u16 n, s32 x, s32 y);
    // Speech of a unit type; x = -1 plays without position.
    u32 Play2DObjectFromDisk(u8 unitType, u8 speechKind, s32 x, s32 y);
    u32 Play2DFileFromDisk(const char *name);
    s8 InitNewSoundBuffer(u8 *wave, u32 size);
    // Frees the slot of the sound of a map tile that started first; false when none plays.
    bool FreeOldestMapSound();

    // The wave of object n, or null when n is no object in use or its wave is missing.
    u8 *ObjectWave(u16 n, u32 &size);
    // The speech member name (without ".wav") for a unit type and kind with the variant
    // drawn; 0 when the type has no speech.
    static u32 SpeechName(u8 unitType, u8 speechKind, u32 variant, char *name, u32 size);
    // The settings volume step v, 0..20.
    static s32 SettingsStep();
};

// The speech tables, zero-padded names of 30 characters: soldier types 14..23 by speech
// kind (0 select, 1 send, 2 attack, 3 halt, 4 left, 5 right, 6 eat, 7 halve, 8 join,
// 9 format, 10 death, 11 storm, 12 battle) and variant; the other persons (types 0..13):
// the kind-0 name and the name of every other kind.
extern const char X_SOUND_SOLDIER_SOUNDS[10][13][5][30];
extern const char X_SOUND_CITIZEN_SOUNDS[14][2][30];
extern const u8 X_SOUND_SOLDIER_MAX_DIFF[13];

extern X_SOUND_POOL *lpSOUND_POOL;
