/*
 * Turns the platform's key and mouse events into the framework's input state and queues, and wraps
 * the command line, titles, time, sleeping, the mutex and the thread table around the OS object
 * and the back-end. KeyPressDown and KeyPressUp map an SDL code to a key index through OSKeyMap,
 * stamp keystate with the press time and queue events, downs also on PressQueue. The mouse side
 * keeps per-button state, a press latch and a position scaled into render pixels. Every duration
 * is measured in Time, the OS clock minus TimeCheckReset. ThreadStart hands a slot to the back-end
 * through NewThreadID and waits until ThreadHeader, running on the new thread, marks it Running.
 */
#include "framework/QorvanOS.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "framework/QorvanApp.h"
#include "framework/QorvanBackEnd.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"

// Until the platform back-end installs its own object, the defaults serve.
static OSGeneric DefaultOS;
// Replacing this pointer swaps the clock, sleep, mutex and window calls for every method below.
OSGeneric *QorvanOS::OS = &DefaultOS;

s32 QorvanOS::CommandLineArgs = 0;
char **QorvanOS::CommandLineStrings = nullptr;
char QorvanOS::AppName[50] = "";
char QorvanOS::AppTitle[250] = "";
char QorvanOS::AppPath[QORFILE_PATH_SIZE] = "";
u8 QorvanOS::AppActive = 0;

u32 QorvanOS::keystate[KeyCount];
u8 QorvanOS::MouseButtonState[5];
u8 QorvanOS::MouseButtonHasBeenPressed[5];
u32 QorvanOS::MouseButtonTime[5];
s16 QorvanOS::MouseButtonCount = 0;
s16 QorvanOS::MouseX = 0;
s16 QorvanOS::MouseY = 0;
s16 QorvanOS::MouseSpeedX = 0;
s16 QorvanOS::MouseSpeedY = 0;

MessageBuf QorvanOS::KeyQueue;
MessageBuf QorvanOS::MouseQueue;
MessageBuf QorvanOS::TextQueue;
MessageBuf QorvanOS::PressQueue;

u32 QorvanOS::TimeCheckReset = 0;

QorThread QorvanOS::Thread[5];
u16 QorvanOS::NewThreadID = 0;
s32 QorThread::ThreadCount = 0;
s32 QorThread::CooperativeThread = -1;

QorvanOS::QorvanOS() {
    InitKeyStates();
    InitKeyQueue();
    InitTextQueue();
    InitMouseQueue();
    InitPressQueue();
    for (int b = 0; b < 5; b++) {
        MouseButtonState[b] = 0;
        MouseButtonHasBeenPressed[b] = 0;
        MouseButtonTime[b] = 0;
    }
}

// ---- Command line and names ----

void QorvanOS::SetCommandLineArgs(s32 argc, char **argv) {
    // argv[0] is the program path, so it is not counted; HasCommandLine scans indices 1 to
    // CommandLineArgs.
    CommandLineArgs = argc > 0 ? argc - 1 : 0;
    CommandLineStrings = argv;
}

bool QorvanOS::HasCommandLine(const char *option) {
    if (!option || !CommandLineStrings)
        return false;
    // Case-insensitive match of a whole argument: "-FULL" matches "-full", but "-fullscreen" does
    // not.
    for (s32 i = 1; i <= CommandLineArgs; i++)
        if (CommandLineStrings[i] && strcasecmp(CommandLineStrings[i], option) == 0)
            return true;
    return false;
}

void QorvanOS::SetAppTitle(const char *title, const char *name) {
    // A string too long for its array (more than 249 or 49 characters) is ignored, not cut, and
    // the old value stays.
    if (title && strlen(title) < sizeof(AppTitle))
        strcpy(AppTitle, title);
    if (name && strlen(name) < sizeof(AppName))
        strcpy(AppName, name);
}

void QorvanOS::SetWindowTitle(const char *title) {
    // A rejected title leaves both AppTitle and the window unchanged.
    if (!title || strlen(title) >= sizeof(AppTitle))
        return;
    strcpy(AppTitle, title);
    OS->SetWindowTitle(AppTitle);
}

// ---- Keys ----

bool QorvanOS::KeyState(u32 index) { return index < KeyCount && keystate[index] != 0; }

// Several rows share a code (both shift keys, both control keys); the last row wins,
// so the earlier ones never receive events.
u32 QorvanOS::KeyTranslate(u32 sdlCode) {
    u32 found = NoKey;
    for (u32 i = 0; i < KeyCount; i++)
        if (OSKeyMap[i] == sdlCode)
            found = i;
    return found;
}

s16 QorvanOS::GetQualifiers() {
    s16 q = 0;
    // Rows 8, 108 and 109 are the shift keys and give bit 1; rows 9, 110 and 111 are control and
    // give bit 4, so both held gives 5.
    if (keystate[108] || keystate[109] || keystate[8])
        q += 1;
    if (keystate[110] || keystate[111] || keystate[9])
        q += 4;
    return q;
}

void QorvanOS::KeyPressDown(u32 sdlCode) {
    u32 index = KeyTranslate(sdlCode);
    if (index == NoKey)
        return;
    // Qualifiers are read before this key's state changes, so the first down of Shift carries 0
    // while its auto-repeats carry 1.
    QorEvent event(1, static_cast<s32>(index), 0, 0, GetQualifiers());
    // 0 means "up", so a key that goes down in the first millisecond after start-up
    // is stamped 1.
    if (keystate[index] == 0) {
        u32 now = Time();
        keystate[index] = now ? now : 1;
    }
    KeyQueue.Add(event); // auto-repeated downs are queued too
    PressQueue.Add(event);
}

void QorvanOS::KeyPressUp(u32 sdlCode) {
    u32 index = KeyTranslate(sdlCode);
    if (index == NoKey)
        return;
    // Read while this key still counts as down, so releasing Shift reports bit 1.
    QorEvent event(2, static_cast<s32>(index), 0, 0, GetQualifiers());
    // A release of a key we never saw go down (focus came back with it held) is not news.
    if (keystate[index] == 0)
        return;
    // Unsigned subtraction keeps the duration right across a wrap of Time: down at 4294967290 and
    // up at 6 gives 12.
    event.duration = static_cast<s32>(Time() - keystate[index]);
    keystate[index] = 0;
    KeyQueue.Add(event);
}

void QorvanOS::InitKeyStates() {
    for (u32 i = 0; i < KeyCount; i++)
        keystate[i] = 0;
}

// ---- Mouse ----

void QorvanOS::MousePressDown(u8 button) {
    // The five-entry arrays take buttons 0 to 4; higher buttons are dropped.
    if (button > 4)
        return;
    QorEvent event(1, button, MouseX, MouseY, GetQualifiers());
    // The latch is set on every down, so MouseState still reports a press that is released before
    // it is asked.
    MouseButtonHasBeenPressed[button] = 1;
    if (!MouseButtonState[button]) {
        MouseButtonState[button] = 1;
        MouseButtonTime[button] = Time();
        // Only grows, to the highest button seen plus one: a press of button 2 makes it 3.
        if (button + 1 > MouseButtonCount)
            MouseButtonCount = static_cast<s16>(button + 1);
    }
    MouseQueue.Add(event);
}

void QorvanOS::MousePressUp(u8 button) {
    if (button > 4)
        return;
    QorEvent event(2, button, MouseX, MouseY, GetQualifiers());
    // An up with no recorded down, including one after MouseState cleared the state, queues
    // nothing.
    if (!MouseButtonState[button])
        return;
    MouseButtonState[button] = 0;
    event.duration = static_cast<s32>(Time() - MouseButtonTime[button]);
    MouseQueue.Add(event);
}

// A press released before the next query is still reported once, through the latch.
bool QorvanOS::MouseState(u8 button, bool clear) {
    if (button > 4)
        return false;
    // Held and unlatched gives true and leaves the latch; held and latched, or up and latched,
    // gives true and clears the latch; up and unlatched gives false. With clear, the held state is
    // forgotten, so the coming up queues no event.
    if (MouseButtonState[button]) {
        if (clear) {
            MouseButtonState[button] = 0;
            MouseButtonTime[button] = 0;
        }
        if (!MouseButtonHasBeenPressed[button])
            return true;
    } else if (!MouseButtonHasBeenPressed[button]) {
        return false;
    }
    MouseButtonHasBeenPressed[button] = 0;
    return true;
}

s16 QorvanOS::MouseButtons() { return MouseButtonCount; }

void QorvanOS::UpdateMouse(s16 x, s16 y, u8 relative, bool smooth) {
    // Each axis is scaled from window to render pixels: x 400 in a 1280-wide window over a
    // 640-wide render becomes 200; a size of zero on either side skips that axis.
    s32 nx = x, ny = y;
    // A window scaled against the render size reports positions in window pixels.
    if (QorvanGFX::WindowWidth != QorvanGFX::RenderWidth && QorvanGFX::WindowWidth > 0 &&
        QorvanGFX::RenderWidth > 0)
        nx = nx * QorvanGFX::RenderWidth / QorvanGFX::WindowWidth;
    if (QorvanGFX::WindowHeight != QorvanGFX::RenderHeight && QorvanGFX::WindowHeight > 0 &&
        QorvanGFX::RenderHeight > 0)
        ny = ny * QorvanGFX::RenderHeight / QorvanGFX::WindowHeight;
    s32 mx = MouseX, my = MouseY;
    // With relative 1 the values are a delta, added to the position and taken as the speed;
    // otherwise they are a position, and smooth moves halfway: from 100 toward 200 lands at 150
    // with speed 50.
    if (relative == 1) {
        mx += nx;
        my += ny;
        MouseSpeedX = static_cast<s16>(nx);
        MouseSpeedY = static_cast<s16>(ny);
    } else {
        if (smooth) {
            nx = (nx + mx) >> 1;
            ny = (ny + my) >> 1;
        }
        MouseSpeedX = static_cast<s16>(nx - mx);
        MouseSpeedY = static_cast<s16>(ny - my);
        mx = nx;
        my = ny;
    }
    // Clamping comes after the speed is taken, so the speed can exceed the movement actually
    // applied.
    MouseX = static_cast<s16>(Limit(mx, 0, QorvanGFX::RenderWidth - 1));
    MouseY = static_cast<s16>(Limit(my, 0, QorvanGFX::RenderHeight - 1));
}

// ---- Queues ----

QorEvent QorvanOS::GetQueuedKey() { return KeyQueue.Read(); }
QorEvent QorvanOS::PeekQueuedKey() { return KeyQueue.Peek(); }
QorEvent QorvanOS::GetQueuedMouse() { return MouseQueue.Read(); }
QorEvent QorvanOS::PeekQueuedMouse() { return MouseQueue.Peek(); }
s32 QorvanOS::GetTextKey() { return TextQueue.Read().value; }
s32 QorvanOS::PeekTextKey() { return TextQueue.Peek().value; }

// A synthetic tap: down then up with duration 1 and no qualifiers, touching neither keystate nor
// PressQueue.
void QorvanOS::AddQueuedKey(u32 index) {
    QorEvent down(1, static_cast<s32>(index), 0, 0, 0);
    QorEvent up(2, static_cast<s32>(index), 0, 0, 0);
    up.duration = 1;
    KeyQueue.Add(down);
    KeyQueue.Add(up);
}

void QorvanOS::AddQueuedMouse(u8 button, s16 x, s16 y) {
    QorEvent down(1, button, x, y, 0);
    QorEvent up(2, button, x, y, 0);
    up.duration = 1;
    MouseQueue.Add(down);
    MouseQueue.Add(up);
}

void QorvanOS::AddTextKey(u8 character) { TextQueue.Add(QorEvent(1, character, 0, 0, 0)); }
// The kind becomes the event type on the mouse queue, with zero value and position.
void QorvanOS::SetFocusChange(u8 kind) { MouseQueue.Add(QorEvent(kind, 0, 0, 0, 0)); }
void QorvanOS::InitKeyQueue() { KeyQueue.Clear(); }
void QorvanOS::InitTextQueue() { TextQueue.Clear(); }
void QorvanOS::InitMouseQueue() { MouseQueue.Clear(); }
QorEvent QorvanOS::GetQueuedPress() { return PressQueue.Read(); }
void QorvanOS::InitPressQueue() { PressQueue.Clear(); }

// Drains the text queue: codes 32 and up append while fewer than maxLength characters are held, 8
// deletes the last one, 13 returns false with later characters left queued, and other codes are
// dropped. The buffer must be NUL-terminated on entry; a null buffer returns true without
// draining.
bool QorvanOS::TextInput(char *buffer, s16 maxLength) {
    if (!buffer)
        return true;
    for (;;) {
        QorEvent event = TextQueue.Read();
        if (event.type == 0)
            return true;
        s32 c = event.value;
        size_t length = strlen(buffer);
        if (c >= 32) {
            if (maxLength > 0 && length < static_cast<size_t>(maxLength)) {
                buffer[length] = static_cast<char>(c);
                buffer[length + 1] = 0;
            }
        } else if (c == 8) {
            if (length > 0)
                buffer[length - 1] = 0;
        } else if (c == 13) {
            return false;
        }
    }
}

// ---- Time ----

u32 QorvanOS::Time() { return OS->Time() - TimeCheckReset; }
u32 QorvanOS::SecTime() { return Time() / 1000; }

void QorvanOS::Pause(u32 ms) {
    if (ms >= 300000) // a five-minute sleep is a mistake, not a wish
        return;
    OS->Pause(ms);
}

// Sleeps only for a positive ms, then always yields through the OS object; the label is not used.
void QorvanOS::RelaxThread(s32 ms, const char *) {
    if (ms > 0)
        Pause(static_cast<u32>(ms));
    OS->RelaxThread();
}

// ---- Start and miscellany ----

bool QorvanOS::OSInit() { return QorvanBackEnd::Current->OSInit(); }
bool QorvanOS::OSUpdate() { return QorvanBackEnd::Current->OSUpdate(); }

void QorvanOS::FailRequester(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Messages longer than 1023 characters are cut before they reach the OS object.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    OS->FailRequester(text);
}

bool QorvanOS::OpenURL(const char *url) {
    QorvanGFX::SetScreenMode(QorvanGFX::RenderWidth, QorvanGFX::RenderHeight, QorvanGFX::RenderBitDepth, 1);
    return OS->SystemOpenURL(url);
}

// ---- Threads and locks ----

void QorvanOS::MutexInit() {
    // MutexInitialised is set only on success; until then MutexLock and MutexUnLock do nothing and
    // MutexDepth stays put.
    if (OS->MutexInit())
        OS->MutexInitialised = 1;
}

void QorvanOS::MutexLock() {
    if (!OS->MutexInitialised)
        return;
    OS->MutexLock();
    OS->MutexDepth++;
}

void QorvanOS::MutexUnLock() {
    if (!OS->MutexInitialised)
        return;
    OS->MutexUnLock();
    OS->MutexDepth--;
}

bool QorvanOS::ThreadStart(u16 id, void (*function)(), const char *) {
    // Only slots 1 to 4 can be started, and a slot in use is refused.
    if (id < 1 || id > 4 || Thread[id].InUse)
        return false;
    if (!OS->MutexInitialised)
        MutexInit();
    Thread[id].InUse = 1;
    Thread[id].KeepRunning = 1;
    Thread[id].Function = function;
    Thread[id].Running = 0;
    // The new thread learns its slot from NewThreadID in ThreadHeader, which is why this call
    // waits below until the thread is Running before another start can overwrite it.
    NewThreadID = id;
    s32 osId = QorvanBackEnd::Current->ThreadStart(id);
    Thread[id].OSThreadID = static_cast<u32>(osId);
    // On -1 from the back-end the slot is freed again, and the stored OS thread id means nothing.
    if (osId == -1) {
        Thread[id].InUse = 0;
        Thread[id].KeepRunning = 0;
        return false;
    }
    // Running is set by ThreadRegister on the new thread; this loop sleeps 1 ms per pass until
    // then.
    while (!Thread[id].Running)
        RelaxThread(1, "!WaitForThread");
    return true;
}

void QorvanOS::ThreadHeader() {
    u16 id = NewThreadID;
    ThreadRegister(id);
    OS->SignalQorvan();
    // Function runs again and again, after a 2 ms sleep each time, until ThreadEnd clears
    // KeepRunning; the thread then releases its own slot.
    while (Thread[id].KeepRunning) {
        RelaxThread(2, "!ThreadHeader");
        if (Thread[id].Function)
            Thread[id].Function();
    }
    QorvanMemory::ClearMallocCache();
    ThreadRelease(id);
}

void QorvanOS::ThreadRegister(u16 id) {
    if (id > 4)
        return;
    MutexLock();
    Thread[id].InUse = 1;
    Thread[id].OSThreadID = GetOSThreadID();
    QorThread::ThreadCount++;
    Thread[id].Running = 1;
    OS->ThreadRegister(id);
    MutexUnLock();
}

void QorvanOS::ThreadRelease(u16 id) {
    if (id > 4)
        return;
    MutexLock();
    OS->ThreadRelease(id);
    Thread[id].Running = 0;
    Thread[id].InUse = 0;
    // The cooperative turn goes back to -1 when the releasing slot held it.
    if (QorThread::CooperativeThread == static_cast<s32>(id))
        QorThread::CooperativeThread = -1;
    QorThread::ThreadCount--;
    MutexUnLock();
}

void QorvanOS::ThreadEnd(s16 id) {
    s16 self = GetQorvanThreadID();
    // A negative id or the caller's own id means the calling thread, which only has KeepRunning
    // cleared, so ThreadHeader's loop stops after the current Function call; other slots are also
    // ended through the back-end.
    if (id < 0 || id == self)
        id = self;
    if (id < 1 || id > 4 || !Thread[id].Running)
        return;
    Thread[id].KeepRunning = 0;
    if (id != self)
        QorvanBackEnd::Current->ThreadEnd(static_cast<u16>(id));
    Thread[id].Running = 0;
}

s16 QorvanOS::GetQorvanThreadID() {
    u32 self = GetOSThreadID();
    // Since GetOSThreadID gives 0 for every caller, the lowest slot in use matches; -1 when no
    // slot is in use.
    for (s16 i = 0; i < 5; i++)
        if (Thread[i].InUse && Thread[i].OSThreadID == self)
            return i;
    return -1;
}

// The program runs on one thread; every caller is the same one.
u32 QorvanOS::GetOSThreadID() { return 0; }
