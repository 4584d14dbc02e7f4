// The framework's operating-system layer: the input state built from the platform's
// events (126 keys by key index, five mouse buttons, the mouse in render pixels, the
// key, mouse and text queues), the command line and the application's names, time in
// ms since start-up, and the thread table and mutex wrappers. The platform half (the
// SDL start and event pump) sits in framework/linux and is reached through
// QorvanBackEnd; time and sleeping go through the OS object, which tests may replace.
#pragma once
#include "framework/MessageBuf.h"
#include "framework/OSGeneric.h"
#include "framework/QorEvent.h"
#include "framework/QorThread.h"
#include "framework/QorTypes.h"
#include "framework/QorvanFile.h"

// SDL 1.2 key code of each key index, one variable per row of the key table
// (0: no key assigned). The table OSKeyMap is filled from them in this order.
extern u32 OSK_LBUTTON;
extern u32 OSK_RBUTTON;
extern u32 OSK_CANCEL;
extern u32 OSK_MBUTTON;
extern u32 OSK_BACK;
extern u32 OSK_TAB;
extern u32 OSK_CLEAR;
extern u32 OSK_RETURN;
extern u32 OSK_SHIFT;
extern u32 OSK_CONTROL;
extern u32 OSK_ALT;
extern u32 OSK_PAUSE;
extern u32 OSK_CAPSLOCK;
extern u32 OSK_ESCAPE;
extern u32 OSK_SPACE;
extern u32 OSK_PAGEUP;
extern u32 OSK_PAGEDOWN;
extern u32 OSK_END;
extern u32 OSK_HOME;
extern u32 OSK_LEFT;
extern u32 OSK_UP;
extern u32 OSK_RIGHT;
extern u32 OSK_DOWN;
extern u32 OSK_SELECT;
extern u32 OSK_INSERT;
extern u32 OSK_DELETE;
extern u32 OSK_HELP;
extern u32 OSK_0;
extern u32 OSK_1;
extern u32 OSK_2;
extern u32 OSK_3;
extern u32 OSK_4;
extern u32 OSK_5;
extern u32 OSK_6;
extern u32 OSK_7;
extern u32 OSK_8;
extern u32 OSK_9;
extern u32 OSK_A;
extern u32 OSK_B;
extern u32 OSK_C;
extern u32 OSK_D;
extern u32 OSK_E;
extern u32 OSK_F;
extern u32 OSK_G;
extern u32 OSK_H;
extern u32 OSK_I;
extern u32 OSK_J;
extern u32 OSK_K;
extern u32 OSK_L;
extern u32 OSK_M;
extern u32 OSK_N;
extern u32 OSK_O;
extern u32 OSK_P;
extern u32 OSK_Q;
extern u32 OSK_R;
extern u32 OSK_S;
extern u32 OSK_T;
extern u32 OSK_U;
extern u32 OSK_V;
extern u32 OSK_W;
extern u32 OSK_X;
extern u32 OSK_Y;
extern u32 OSK_Z;
extern u32 OSK_LWIN;
extern u32 OSK_RWIN;
extern u32 OSK_APPS;
extern u32 OSK_NUMPAD0;
extern u32 OSK_NUMPAD1;
extern u32 OSK_NUMPAD2;
extern u32 OSK_NUMPAD3;
extern u32 OSK_NUMPAD4;
extern u32 OSK_NUMPAD5;
extern u32 OSK_NUMPAD6;
extern u32 OSK_NUMPAD7;
extern u32 OSK_NUMPAD8;
extern u32 OSK_NUMPAD9;
extern u32 OSK_MULTIPLY;
extern u32 OSK_ADD;
extern u32 OSK_ENTER;
extern u32 OSK_SUBTRACT;
extern u32 OSK_DECIMAL;
extern u32 OSK_DIVIDE;
extern u32 OSK_F1;
extern u32 OSK_F2;
extern u32 OSK_F3;
extern u32 OSK_F4;
extern u32 OSK_F5;
extern u32 OSK_F6;
extern u32 OSK_F7;
extern u32 OSK_F8;
extern u32 OSK_F9;
extern u32 OSK_F10;
extern u32 OSK_F11;
extern u32 OSK_F12;
extern u32 OSK_F13;
extern u32 OSK_F14;
extern u32 OSK_F15;
extern u32 OSK_F16;
extern u32 OSK_F17;
extern u32 OSK_F18;
extern u32 OSK_F19;
extern u32 OSK_F20;
extern u32 OSK_F21;
extern u32 OSK_F22;
extern u32 OSK_F23;
extern u32 OSK_F24;
extern u32 OSK_NUMLOCK;
extern u32 OSK_SCROLL;
extern u32 OSK_LSHIFT;
extern u32 OSK_RSHIFT;
extern u32 OSK_LCONTROL;
extern u32 OSK_RCONTROL;
extern u32 OSK_LMENU;
extern u32 OSK_RMENU;
extern u32 OSK_MINUS;
extern u32 OSK_EQUALS;
extern u32 OSK_LBRACKET;
extern u32 OSK_RBRACKET;
extern u32 OSK_SEMICOLON;
extern u32 OSK_APOSTROPHE;
extern u32 OSK_GRAVE;
extern u32 OSK_COMMA;
extern u32 OSK_PERIOD;
extern u32 OSK_SLASH;
extern u32 OSK_HASH;
extern u32 OSK_BACKSLASH;

class QorvanOS {
  public:
    static const u32 KeyCount = 126; // key indices 0..125
    static const u32 NoKey = 127;    // what KeyTranslate gives for an unknown code

    // Clears key states, the queues and the button arrays (run by the application
    // object's constructor).
    QorvanOS();

    // The one OS object of the run. Tests may point it at their own subclass.
    static OSGeneric *OS;

    // Command line and names
    static void SetCommandLineArgs(s32 argc, char **argv);
    static bool HasCommandLine(const char *option);
    static void SetAppTitle(const char *title, const char *name);
    static void SetWindowTitle(const char *title);
    static s32 CommandLineArgs;       // arguments after the program name
    static char **CommandLineStrings; // the vector main received
    static char AppName[50];
    static char AppTitle[250];
    static char
        AppPath[QORFILE_PATH_SIZE]; // prefix that the platform path rewrite puts before relative paths
    static u8 AppActive;

    // Keys
    static u32 OSKeyMap[KeyCount];
    static u32 keystate[KeyCount]; // Time() the key went down, 0 while up
    static bool KeyState(u32 index);
    static u32 KeyTranslate(u32 sdlCode);
    static s16 GetQualifiers();
    static void KeyPressDown(u32 sdlCode);
    static void KeyPressUp(u32 sdlCode);
    static void InitKeyStates();

    // Mouse
    static void MousePressDown(u8 button);
    static void MousePressUp(u8 button);
    static bool MouseState(u8 button, bool clear);
    static s16 MouseButtons();
    static void UpdateMouse(s16 x, s16 y, u8 relative, bool smooth);
    static u8 MouseButtonState[5];
    static u8 MouseButtonHasBeenPressed[5];
    static u32 MouseButtonTime[5];
    static s16 MouseButtonCount;
    static s16 MouseX; // render pixels, kept inside the render area
    static s16 MouseY;
    static s16 MouseSpeedX;
    static s16 MouseSpeedY;

    // Queues
    static MessageBuf KeyQueue;
    static MessageBuf MouseQueue;
    static MessageBuf TextQueue;
    // Every key that went down, in order, with the qualifiers held at that moment, until
    // the widget toolkit takes it: a key tapped between two of its passes is still seen,
    // and two taps of one key are two presses.
    static MessageBuf PressQueue;
    static QorEvent GetQueuedKey();
    static QorEvent PeekQueuedKey();
    static QorEvent GetQueuedMouse();
    static QorEvent PeekQueuedMouse();
    static s32 GetTextKey();
    static s32 PeekTextKey();
    static void AddQueuedKey(u32 index);
    static void AddQueuedMouse(u8 button, s16 x, s16 y);
    static void AddTextKey(u8 character);
    static void SetFocusChange(u8 kind);
    static void InitKeyQueue();
    static void InitTextQueue();
    static void InitMouseQueue();
    static QorEvent GetQueuedPress();
    static void InitPressQueue();
    // Edits buffer (room for maxLength characters and the terminator) from the text
    // queue; false once Return was typed.
    static bool TextInput(char *buffer, s16 maxLength);

    // Time: ms since start-up through the OS object, so tests can drive it.
    static u32 Time();
    static u32 SecTime();
    static void Pause(u32 ms);
    static void RelaxThread(s32 ms, const char *label = nullptr);
    static u32 TimeCheckReset; // back-end ticks at start-up

    // Start and miscellany
    static bool OSInit();
    static bool OSUpdate();
    static void FailRequester(const char *format, ...) __attribute__((format(printf, 1, 2)));
    static bool OpenURL(const char *url);

    // Threads and locks
    static void MutexInit();
    static void MutexLock();
    static void MutexUnLock();
    static bool ThreadStart(u16 id, void (*function)(), const char *label);
    static void ThreadHeader();
    static void ThreadRegister(u16 id);
    static void ThreadRelease(u16 id);
    static void ThreadEnd(s16 id);
    static s16 GetQorvanThreadID();
    static u32 GetOSThreadID();
    static QorThread Thread[5];
    static u16 NewThreadID;
};
