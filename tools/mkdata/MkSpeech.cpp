/*
 * Builds the game's speech archive. Each line pairs a name the sound pool asks for with a sentence
 * and a voice; the external espeak-ng program speaks it, and its output is converted into a small
 * trimmed WAV member. MkSpeech_Lines gathers the soldier and citizen names from
 * X_SOUND_SOLDIER_SOUNDS and X_SOUND_CITIZEN_SOUNDS through LineOf, adds the fixed alarm calls and
 * one briefing per mission from the setup texts, and returns them sorted by name, or an empty list
 * if any is missing. MkSpeech_Speak runs espeak-ng in batches of three child processes, reads
 * their pipes together, waits for them and passes each stream to Convert. MkSpeech_WriteLines
 * makes the folder and hands the members to MkArchive_Write.
 */
#include "tools/mkdata/MkSpeech.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display/X_SOUND_POOL.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkTexts.h"

// Passed to posix_spawnp, so each espeak-ng child gets this process's environment.
extern char **environ;

namespace {

// The folder is matched against the part of a sound name before the slash; voice, pitch and speed
// become espeak-ng's -v, -p and -s arguments.
struct Voice {
    const char *folder, *voice;
    u32 pitch, speed;
};
// LineOf scans the whole table, so if two entries shared a folder the later one would win.
const Voice VOICES[] = {
    {"militia", "en+m1", 45, 165},
    {"axeman", "en-gb-scotland+m3", 35, 160},
    {"swordman", "en-gb+m2", 40, 155},
    {"bowman", "en-us+m4", 55, 175},
    {"crossbowman", "en-gb-x-rp+m5", 45, 165},
    {"lanceman", "en+m6", 30, 160},
    {"pikeman", "en-gb-x-gbclan+m7", 35, 150},
    {"cavalry", "en-us+m3", 50, 180},
    {"tarvolk", "en-gb-scotland+m7", 25, 145},
    {"barbarian", "en-gb-x-gbcwmd+m1", 20, 140},
};
// Not in VOICES, so LineOf never picks it; it is used only for the alarms and briefings.
const Voice HERALD = {"", "en-gb+f2", 55, 160};

// Keyed by the word in a sound name. A name's final digit picks an entry modulo the list's size.
const std::map<std::string, std::vector<const char *>> &Phrases() {
    static const std::map<std::string, std::vector<const char *>> phrases = {
        {"select", {"Yes?", "At your command.", "Ready.", "What is it?", "I am listening."}},
        {"send", {"On our way.", "Moving out.", "As you wish.", "Marching.", "Right away."}},
        {"attack", {"Attack!", "Charge them!", "Into battle!", "For our town!", "Strike hard!"}},
        {"halt", {"Halt!", "Stand fast!", "Hold here!"}},
        {"left", {"Turning left.", "To the left."}},
        {"right", {"Turning right.", "To the right."}},
        {"eat", {"Time to eat.", "Food, at last."}},
        {"halve", {"Splitting up.", "Half of us, with me.", "We divide."}},
        {"join", {"Joining you.", "Together, then.", "One company."}},
        {"format", {"Form up!", "Rank and file!"}},
        {"death", {"Aargh!", "Ugh...", "No...", "I fall...", "Oh!"}},
        {"storm", {"Storm!", "Run at them!", "Forward, all!", "Now!", "Over the wall!"}},
        {"battle", {"For the banner!", "Hold the line!", "Shields up!", "Fight on!", "No retreat!"}},
    };
    return phrases;
}

// The alarms' calls (the game object plays them by these names).
const std::pair<const char *, const char *> ALARMS[] = {
    {"units00", "Our soldiers are under attack!"}, {"units01", "Our troops are being attacked!"},
    {"town00", "Our town is under attack!"},       {"town01", "The enemy is at our houses!"},
    {"citiz00", "Our people are under attack!"},   {"citiz01", "Our citizens are in danger!"},
};

// Parses "folder/wordD". "axeman/attack3" gives folder axeman, word attack and digit 3, so "For
// our town!"; "x/halt4" would give 4 % 3 = 1, "Stand fast!". A name needs at least two characters
// after the slash. A last character that is not a digit gives a value above 9 (characters below
// '0' wrap as unsigned) and is rejected.
bool LineOf(const std::string &name, MkSpeechLine &line) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos || name.size() < slash + 3)
        return false;
    const std::string folder = name.substr(0, slash), word = name.substr(slash + 1, name.size() - slash - 2);
    const u32 digit = static_cast<u32>(name.back() - '0');
    const auto phrase = Phrases().find(word);
    const Voice *voice = nullptr;
    for (const Voice &v : VOICES)
        if (folder == v.folder)
            voice = &v;
    if (phrase == Phrases().end() || !voice || digit > 9)
        return false;
    line = {name, phrase->second[digit % phrase->second.size()], voice->voice, voice->pitch, voice->speed};
    return true;
}

// Reads 1 to 4 bytes as a little-endian unsigned value.
u32 LE(const u8 *p, u32 bytes) {
    u32 v = 0;
    for (u32 i = 0; i < bytes; i++)
        v |= static_cast<u32>(p[i]) << (8 * i);
    return v;
}

// espeak-ng's 16-bit mono 22050 Hz speech as an 8-bit 11025 Hz file, the silence trimmed.
bool Convert(const std::vector<u8> &in, std::vector<u8> &out) {
    // Only a RIFF file of type WAVE is accepted; its chunks start at offset 12.
    if (in.size() < 12 || memcmp(in.data(), "RIFF", 4) || memcmp(in.data() + 8, "WAVE", 4))
        return false;
    const u8 *data = nullptr;
    u32 dataSize = 0, rate = 0, bits = 0, channels = 0;
    // Walks the chunks: each has an 8-byte header, and a chunk of odd size is followed by one pad
    // byte.
    for (size_t at = 12; at + 8 <= in.size();) {
        u32 size = LE(&in[at + 4], 4);
        // Written to a pipe, the header cannot be mended afterwards: the data chunk's size
        // is a placeholder, and the data is the rest of the stream.
        if (size > in.size() - at - 8) {
            // Only the data chunk may run past the input; any other chunk that does makes the
            // stream unusable.
            if (memcmp(&in[at], "data", 4) != 0)
                return false;
            size = static_cast<u32>(in.size() - at - 8);
        }
        // Offsets count from the chunk start, including its 8 header bytes: channels at +10, rate
        // at +12, bits at +22.
        if (!memcmp(&in[at], "fmt ", 4) && size >= 16) {
            channels = LE(&in[at + 10], 2);
            rate = LE(&in[at + 12], 4);
            bits = LE(&in[at + 22], 2);
        } else if (!memcmp(&in[at], "data", 4)) {
            data = &in[at + 8];
            dataSize = size;
        }
        at += 8 + size + (size & 1);
    }
    // Only espeak-ng's 16-bit mono 22050 Hz output is accepted, since the halving below assumes
    // it.
    if (!data || channels != 1 || bits != 16 || rate != 22050)
        return false;
    std::vector<s32> half;
    // Each pair of samples is averaged into one, which halves 22050 Hz to 11025 Hz; for example
    // 1000 and -200 give 400. An odd last sample is dropped.
    for (u32 i = 0; i + 3 < dataSize; i += 4)
        half.push_back((static_cast<s16>(LE(data + i, 2)) + static_cast<s16>(LE(data + i + 2, 2))) / 2);
    size_t first = 0, last = half.size();
    // Samples below 400 in magnitude, out of 32768, count as silence at either end.
    while (first < last && std::abs(half[first]) < 400)
        first++;
    while (last > first && std::abs(half[last - 1]) < 400)
        last--;
    const size_t margin = 11025 / 50; // 20 ms
    // 220 samples, 20 ms, of margin are kept on each side, clamped to the stream.
    first = first > margin ? first - margin : 0;
    last = std::min(half.size(), last + margin);
    // This is reached only when no sample pair was read at all.
    if (first >= last)
        return false;
    auto put = [&out](u32 v, u32 bytes) {
        for (u32 i = 0; i < bytes; i++)
            out.push_back(static_cast<u8>(v >> (8 * i)));
    };
    const u32 samples = static_cast<u32>(last - first);
    out.clear();
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size includes the pad byte when the sample count is odd, while the data size
    // written below does not.
    put(36 + samples + (samples & 1), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(11025, 4);
    // The byte rate equals the sample rate at one byte per sample; block align is 1 and there are
    // 8 bits per sample.
    put(11025, 4);
    put(1, 2);
    put(8, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(samples, 4);
    for (size_t i = first; i < last; i++) {
        // 8-bit WAV samples are unsigned. Adding 32768 shifts the value to 0..65535, adding 128
        // rounds, and the top byte remains: -32768 gives 0, 0 gives 128, and 32767 gives 256,
        // which is clamped to 255.
        const s32 v = (half[i] + 32768 + 128) >> 8;
        out.push_back(static_cast<u8>(v > 255 ? 255 : v));
    }
    // The pad byte keeps the data chunk's length even.
    if (samples & 1)
        out.push_back(0);
    return true;
}

// The briefing of a mission as it is spoken: its text of the menu's library, the title and
// the paragraphs as sentences.
std::string BriefingText(u32 mission) {
    // Looks up text id 179 + mission, so mission 3 reads id 182. An empty result is reported as an
    // error by MkSpeech_Lines.
    for (const MkText &t : MkTexts_Setup()) {
        if (t.id != 179 + mission)
            continue;
        std::string spoken;
        const std::string text = t.text;
        // A double '|' becomes ". " unless the text so far already ends in '.', and a single '|'
        // becomes one space. "Title||First|line" gives "Title. First line"; "End.||Next" gives
        // "End. Next", because the first '|' adds the space and the second adds nothing.
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] != '|')
                spoken += text[i];
            else if (i + 1 < text.size() && text[i + 1] == '|' && !spoken.empty() && spoken.back() != '.') {
                spoken += ". ";
                i++;
            } else if (!spoken.empty() && spoken.back() != ' ') {
                spoken += ' ';
            }
        }
        return spoken;
    }
    return "";
}

} // namespace

std::vector<MkSpeechLine> MkSpeech_Lines() {
    // The map is keyed by name, so a repeated name overwrites the earlier line and iteration
    // yields the names sorted.
    std::map<std::string, MkSpeechLine> lines;
    bool ok = true;
    auto add = [&](const char *name) {
        MkSpeechLine line;
        if (!LineOf(name, line)) {
            fprintf(stderr, "mkdata: no speech for %s\n", name);
            // The loop goes on after a miss, so every missing name is printed before the list
            // fails.
            ok = false;
            return;
        }
        lines[name] = line;
    };
    for (const auto &type : X_SOUND_SOLDIER_SOUNDS)
        for (const auto &kind : type)
            for (const auto &name : kind)
                add(name);
    for (const auto &type : X_SOUND_CITIZEN_SOUNDS)
        for (const auto &name : type)
            add(name);
    for (const auto &alarm : ALARMS)
        lines[alarm.first] = {alarm.first, alarm.second, HERALD.voice, HERALD.pitch, HERALD.speed};
    // The briefings the main menu plays for the missions the kit has.
    for (u32 m : MkMissions_Briefed()) {
        char name[32];
        // The precision 2 zero-pads the number: mission 7 gives "briefings/miss07".
        snprintf(name, sizeof name, "briefings/miss%2.2u", m);
        const std::string text = BriefingText(m);
        if (text.empty()) {
            fprintf(stderr, "mkdata: no briefing text for mission %u\n", m);
            ok = false;
        }
        lines[name] = {name, text, HERALD.voice, HERALD.pitch, HERALD.speed};
    }
    std::vector<MkSpeechLine> sorted;
    // Any failure yields an empty vector, which MkSpeech_WriteLines treats as failure.
    if (ok)
        for (const auto &l : lines)
            sorted.push_back(l.second);
    return sorted;
}

bool MkSpeech_Speak(const std::vector<MkSpeechLine> &lines, std::vector<MkArchiveMember> &members) {
    // A few voices at a time; the machine is shared. Each speaks into a pipe: espeak-ng cuts
    // a long output path short without a word, so it is given none.
    const size_t BATCH = 3;
    members.clear();
    for (size_t start = 0; start < lines.size(); start += BATCH) {
        const size_t end = std::min(lines.size(), start + BATCH);
        std::vector<pid_t> children;
        std::vector<int> pipes;
        // Indexed by i - start, in the same order as children and pipes.
        std::vector<std::vector<u8>> spoken(end - start);
        bool ok = true;
        for (size_t i = start; i < end; i++) {
            const MkSpeechLine &l = lines[i];
            const std::string pitch = std::to_string(l.pitch), speed = std::to_string(l.speed);
            // The text is a single argv element; no shell sees it.
            const char *args[] = {"espeak-ng", "-v",          l.voice.c_str(), "-p",           pitch.c_str(),
                                  "-s",        speed.c_str(), "--stdout",      l.text.c_str(), nullptr};
            int fds[2];
            // With O_CLOEXEC, later children do not inherit earlier pipes. The copy dup2 puts on
            // the child's stdout does not carry the flag, so espeak-ng can still write to it.
            if (pipe2(fds, O_CLOEXEC) != 0) {
                fprintf(stderr, "mkdata: no pipe for espeak-ng: %s\n", strerror(errno));
                ok = false;
                break;
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            pid_t pid;
            const int started =
                posix_spawnp(&pid, "espeak-ng", &actions, nullptr, const_cast<char **>(args), environ);
            posix_spawn_file_actions_destroy(&actions);
            // The parent closes its write end at once, so the read end reaches end of file when
            // the child exits; without this the drain loop would never finish.
            close(fds[1]);
            if (started != 0) {
                close(fds[0]);
                fprintf(stderr, "mkdata: espeak-ng cannot be started: %s\n", strerror(started));
                ok = false;
                break;
            }
            children.push_back(pid);
            pipes.push_back(fds[0]);
        }
        // Every pipe is drained at once, so that no voice waits on a full pipe.
        std::vector<pollfd> open;
        for (int fd : pipes)
            open.push_back({fd, POLLIN, 0});
        // poll waits with no timeout; live counts the pipes not yet at end of file.
        for (size_t live = open.size(); live > 0;) {
            if (poll(open.data(), open.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                fprintf(stderr, "mkdata: reading espeak-ng: %s\n", strerror(errno));
                ok = false;
                break;
            }
            for (size_t k = 0; k < open.size(); k++) {
                // Finished entries get fd -1, which poll ignores.
                if (open[k].fd < 0 || open[k].revents == 0)
                    continue;
                u8 chunk[65536];
                const ssize_t got = read(open[k].fd, chunk, sizeof chunk);
                if (got > 0) {
                    spoken[k].insert(spoken[k].end(), chunk, chunk + got);
                } else if (got == 0 || errno != EINTR) {
                    open[k].fd = -1;
                    live--;
                }
            }
        }
        for (int fd : pipes)
            close(fd);
        for (pid_t pid : children) {
            int status = 0;
            // waitpid comes first in the expression, so every child is reaped even after a
            // failure. The batch succeeds only if each child exited normally with status 0.
            ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
        }
        for (size_t i = start; ok && i < end; i++) {
            MkArchiveMember m{lines[i].name + ".wav", {}};
            // Members are matched to lines by position, so the output keeps the input order.
            if (!Convert(spoken[i - start], m.bytes)) {
                fprintf(stderr, "mkdata: espeak-ng gave no speech for %s\n", lines[i].name.c_str());
                ok = false;
            }
            members.push_back(std::move(m));
        }
        // Members from earlier batches, and from this one, stay in members when false is returned.
        if (!ok)
            return false;
    }
    return true;
}

bool MkSpeech_WriteLines(const char *dataFolder, const std::vector<MkSpeechLine> &lines) {
    const std::string folder = MkOutput::Path(dataFolder, "data/sfx");
    std::vector<MkArchiveMember> members;
    // An empty line list, such as MkSpeech_Lines returns on a failure, makes this return false
    // before anything is spoken.
    if (lines.empty() || !MkData_MakeFolders(folder.c_str()) || !MkSpeech_Speak(lines, members))
        return false;
    return MkArchive_Write(dataFolder, "data/sfx/speech-eng.wav", members);
}

bool MkSpeech_Write(const char *dataFolder) { return MkSpeech_WriteLines(dataFolder, MkSpeech_Lines()); }

MKDATA_WRITER(speech, 710, MkSpeech_Write);
