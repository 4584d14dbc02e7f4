// The game's hooks, by the names the framework knows them. The game defines them;
// main binds them with QorvanApp::SetGameHooks before QorvanApp::Init.
#pragma once
#include "framework/QorTypes.h"

// What the command line and the data folder alone decide, answered by main before any
// device starts (SDL without a display may take over the terminal, and the answer printed
// there would be wiped): -1 when start-up goes on, else the process's exit status. The
// command line and the program path are set when it is called.
s32 QorvanAppCommandLine();
// Folders, titles, speed and sound mode; registers the install hook.
void QorvanAppConfig();
// Global objects once graphics and sound are up; false stops start-up.
bool QorvanAppSetup();
// One frame: the game's update, then QorvanGFX::RedrawDisplay.
void QorvanMain();
