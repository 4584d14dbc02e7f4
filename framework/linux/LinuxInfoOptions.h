// The two options the program answers from its command line alone: the version and the
// usage text. main answers them before SDL starts: without a display SDL 1.2 falls back to
// a text-mode driver that switches the terminal to its alternate screen, and the answer
// printed there is wiped when the program ends. The game's install hook asks the same
// question at its place in the start-up, so both give the same answer.
#pragma once

// With --version or -v prints the version text, else with --help or -h the usage text, on
// standard output; true when it printed one (the process then ends with status 0). The
// command line must be set (QorvanOS::SetCommandLineArgs).
bool LinuxAnswerInfoOptions();
