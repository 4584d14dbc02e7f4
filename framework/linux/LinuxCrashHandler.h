// The crash handler: on SIGFPE, SIGQUIT, SIGABRT or SIGSEGV it writes a stack dump to
// backtrace.txt in the storage folder and to standard error, releases SDL and ends
// the process with a non-zero status. It runs on a signal, so it only writes with
// write(2) and backtrace_symbols_fd into a path prepared beforehand.
#pragma once

// Installs the handler for the four fatal signals (sigaction).
void LinuxInstallCrashHandler();
// Computes the report's path from the storage folder (or none without HOME). Run it
// again whenever the storage folder changes.
void LinuxPrepareCrashReport();
// The path prepared for backtrace.txt, empty when the report goes to standard error only.
const char *LinuxCrashReportPath();
// Writes one report to a file descriptor (-1: standard error), with the message first
// when one is given.
void do_backtrace(int fd, const char *message);
void CrashSignalHandler(int signal);
