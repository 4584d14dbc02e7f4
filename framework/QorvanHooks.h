// The game's hooks, by the names the framework knows them. The game defines them;
// main binds them with QorvanApp::SetGameHooks before QorvanApp::Init.
#pragma once

// Folders, titles, speed and sound mode; registers the install hook.
void QorvanAppConfig();
// Global objects once graphics and sound are up; false stops start-up.
bool QorvanAppSetup();
// One frame: the game's update, then QorvanGFX::RedrawDisplay.
void QorvanMain();
