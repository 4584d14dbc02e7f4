/*
 * Keeps the porting library's process-wide state in file-scope statics: report texts, data and
 * home paths, the movie player's GL settings and the error code. vrz_init resets the error code,
 * sets the bug and quote texts, and installs the crash handler before anything else. It then fills
 * in SDL environment defaults, finds the data folder, creates the home folder and works out the
 * backtrace.txt path in advance. The crash handler and vrz_backtrace share vrz_write_report, which
 * writes only through write(2). Setters copy their text; getters return the library's own pointer,
 * valid until the next setter call or vrz_quit.
 */
#define _GNU_SOURCE
#include "vrz/vrz_utils.h"

#include <ctype.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vrz/vrz_file.h"
#include "vrz/vrz_internal.h"

/* Who the crash report asks the player to tell: a build setting. */
#ifndef TARVOLK_SUPPORT_CONTACT
#define TARVOLK_SUPPORT_CONTACT "the maintainers of this build"
#endif

// Size of the buffer vrz_strerror allocates on first use and reuses; every message text fits in it
// with room to spare.
#define VRZ_ERROR_TEXT_SIZE 2048
// backtrace returns the innermost frames first, so a deeper stack loses its outermost frames
// beyond this count.
#define VRZ_STACK_DEPTH 128

static char *vrz_game_text;
static char *vrz_version_text;
static char *vrz_arch_text;
static char *vrz_bug_text;
static char *vrz_quote_text;
static char *vrz_data_path;
static char *vrz_home_path;
/* The home folder's backtrace.txt, made at set-up: the crash handler formats nothing. */
static char *vrz_report_path;
static void *vrz_gl_handle;
static int vrz_sdlgl;
static int vrz_error;
static char *vrz_error_text;
// Set on the first entry into the handler and never cleared, since the handler always ends in
// _exit.
static volatile sig_atomic_t vrz_in_handler;

// The copy is made before the old text is freed, so passing the slot's own current text still
// works. A null s, or a failed strdup, leaves the slot null.
static void vrz_keep_copy(char **slot, const char *s) {
    char *copy = s ? strdup(s) : NULL;
    free(*slot);
    *slot = copy;
}

void vrz_set_game_string(const char *s) { vrz_keep_copy(&vrz_game_text, s); }
void vrz_set_version_string(const char *s) { vrz_keep_copy(&vrz_version_text, s); }
void vrz_set_arch_string(const char *s) { vrz_keep_copy(&vrz_arch_text, s); }
void vrz_set_bug_string(const char *s) { vrz_keep_copy(&vrz_bug_text, s); }
void vrz_set_quote_string(const char *s) { vrz_keep_copy(&vrz_quote_text, s); }
const char *vrz_get_game_string(void) { return vrz_game_text; }
const char *vrz_get_version_string(void) { return vrz_version_text; }
const char *vrz_get_arch_string(void) { return vrz_arch_text; }
const char *vrz_get_bug_string(void) { return vrz_bug_text; }
const char *vrz_get_quote_string(void) { return vrz_quote_text; }
const char *vrz_get_data_path(void) { return vrz_data_path; }
const char *vrz_get_home_path(void) { return vrz_home_path; }
void vrz_set_gl_handle(void *handle) { vrz_gl_handle = handle; }
void *vrz_get_gl_handle(void) { return vrz_gl_handle; }
void vrz_set_sdlgl(int on) { vrz_sdlgl = on; }
int vrz_get_sdlgl(void) { return vrz_sdlgl; }
int vrz_geterror(void) { return vrz_error; }

// Each call rewrites the one buffer, so a pointer from an earlier call shows the latest text. The
// buffer lives until vrz_quit.
const char *vrz_strerror(void) {
    if (!vrz_error_text) {
        vrz_error_text = malloc(VRZ_ERROR_TEXT_SIZE);
        if (!vrz_error_text)
            return NULL;
    }
    const char *text = "An unknown error occurred within vrz_utils()\n";
    if (vrz_error == VRZ_ERROR_NONE)
        text = "No error\n";
    else if (vrz_error == VRZ_ERROR_NO_DATA_FOLDER)
        text = "The data directory for the game could not be located\n";
    snprintf(vrz_error_text, VRZ_ERROR_TEXT_SIZE, "%s", text);
    return vrz_error_text;
}

/* The crash report is written from a signal handler: write(2) only, no stdio, no
 * formatting, no allocation. A null text reads "(null)", as printf would print it. */
static void vrz_write_text(int fd, const char *text) {
    if (!text)
        text = "(null)";
    // The length is counted by hand so that this function calls nothing but write.
    size_t left = 0;
    while (text[left])
        left++;
    // write may take fewer bytes than asked, so the loop advances by what was written. An error
    // other than EINTR, or a zero-byte write, drops the rest silently, because a crash report has
    // nowhere to report its own failure.
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= (size_t)n;
    }
}

/* message, then (from the crash handler) the quote and an empty line. Kept out of
 * line: the stack dump leaves out this function and its caller. */
__attribute__((noinline)) static void vrz_write_report(int fd, const char *message, const char *quote) {
    vrz_write_text(fd, vrz_game_text);
    vrz_write_text(fd, " ");
    vrz_write_text(fd, vrz_version_text);
    vrz_write_text(fd, ", built for ");
    vrz_write_text(fd, vrz_arch_text);
    vrz_write_text(fd, "\n");
    if (message) {
        vrz_write_text(fd, message);
        if (quote) {
            vrz_write_text(fd, quote);
            vrz_write_text(fd, "\n\n");
        }
    }
    vrz_write_text(fd, vrz_bug_text);
    vrz_write_text(fd, "Stack dump:\n{\n");
    void *frames[VRZ_STACK_DEPTH];
    int count = backtrace(frames, VRZ_STACK_DEPTH);
    // backtrace_symbols_fd is called one frame at a time so each frame gets its own tab indent. It
    // writes straight to fd without allocating.
    for (int i = 2; i < count; i++) {
        vrz_write_text(fd, "\t");
        backtrace_symbols_fd(&frames[i], 1, fd);
    }
    vrz_write_text(fd, "}\n\n");
}

// The stream is flushed first, because the report bypasses stdio and writes to the descriptor
// directly. Without the flush, buffered text would appear after the report. A stream with no
// descriptor (fileno -1) gets nothing. A null message prints neither message nor quote.
void vrz_backtrace(FILE *f, const char *message) {
    if (!f)
        f = stderr;
    fflush(f);
    int fd = fileno(f);
    if (fd >= 0)
        vrz_write_report(fd, message, NULL);
}

// The report file gets header, bug text and stack without a message. Standard error gets the
// signal's message and the quote as well. Each of the four installed signals has a message here.
static void vrz_signal_handler(int signal) {
    // A second signal while reporting the first: leave at once.
    if (vrz_in_handler)
        _exit(128 + signal);
    vrz_in_handler = 1;
    const char *message = NULL;
    if (signal == SIGSEGV)
        message = "Segmentation Fault: ";
    else if (signal == SIGABRT)
        message = "SIGABRT caught: ";
    else if (signal == SIGQUIT)
        message = "SIGQUIT caught: ";
    else if (signal == SIGFPE)
        message = "SIGFPE caught: ";
    // vrz_quit sets vrz_report_path to null before freeing it, so a crash after vrz_quit skips the
    // file and reports only to standard error.
    const char *report = vrz_report_path;
    if (report) {
        // O_TRUNC makes each crash replace the previous report. The 0666 mode is narrowed by the
        // process umask.
        int fd = open(report, O_RDWR | O_CREAT | O_TRUNC, 0666);
        if (fd >= 0) {
            vrz_write_report(fd, NULL, NULL);
            close(fd);
        }
    }
    // The quote is never passed as null here, because a null quote would make vrz_write_report
    // leave out the quote line and the empty line after it.
    vrz_write_report(STDERR_FILENO, message, vrz_quote_text ? vrz_quote_text : "(null)");
    // A crash is not a normal end: the status tells whoever started the game.
    _exit(128 + signal);
}

static void vrz_install_signal_handlers(void) {
    // backtrace() loads its unwinder on first use, which allocates: do that now,
    // not inside the handler.
    void *warm[2];
    backtrace(warm, 2);
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = vrz_signal_handler;
    // The mask is empty, so another of the four signals can interrupt the handler; vrz_in_handler
    // catches that case.
    sigemptyset(&action.sa_mask);
    // A fault inside the handler itself falls to the default action.
    action.sa_flags = SA_RESETHAND;
    const int signals[] = {SIGFPE, SIGQUIT, SIGABRT, SIGSEGV};
    for (size_t i = 0; i < sizeof(signals) / sizeof(signals[0]); i++)
        sigaction(signals[i], &action, NULL);
}

/* The folder of a program file: resolved, then cut at its last '/'. */
static char *vrz_program_folder(const char *program) {
    // realpath resolves links and relative parts, and fails (null) for a missing file. Example:
    // "/opt/game/bin/tarvolk" gives "/opt/game/bin". "/tarvolk" gives "/", because a slash at
    // index 0 is kept and the text is cut after it.
    char *folder = realpath(program, NULL);
    if (!folder)
        return NULL;
    char *slash = strrchr(folder, '/');
    if (slash)
        slash[slash == folder ? 1 : 0] = 0;
    return folder;
}

// Returns 1 only when dataOk accepts the folder and the copy succeeds; only then is vrz_data_path
// set. dataOk takes a writable char *, which is why the working folder is passed as an array
// further down.
static int vrz_ask_folder(char *folder, int (*dataOk)(char *folder)) {
    if (!folder || !dataOk(folder))
        return 0;
    vrz_data_path = strdup(folder);
    return vrz_data_path != NULL;
}

/* The data folder: the data variable, else the program's own folder (from argv0,
 * or found along PATH), else the working folder, each as far as dataOk accepts it. */
static void vrz_find_data_path(const char *argv0, const char *game, const char *dataVariable,
                               int (*dataOk)(char *folder)) {
    // The default name is the game's name plus "_DATA", upper-cased. Example: game "tarvolk" gives
    // "TARVOLK_DATA".
    char *variable = dataVariable ? strdup(dataVariable) : NULL;
    if (!dataVariable) {
        size_t n = strlen(game);
        variable = malloc(n + sizeof("_data"));
        if (variable) {
            memcpy(variable, game, n);
            // sizeof("_data") counts the terminating zero, so this copy also ends the string. The
            // upper-casing loop covers the suffix too.
            memcpy(variable + n, "_data", sizeof("_data"));
            for (char *p = variable; *p; p++)
                *p = (char)toupper((unsigned char)*p);
        }
    }
    const char *value = variable ? getenv(variable) : NULL;
    free(variable);
    // A value from the environment is taken as it is, without asking dataOk.
    if (value) {
        vrz_data_path = strdup(value);
        return;
    }
    // An argv0 containing '/' names the program file directly. Otherwise the program was found
    // along PATH, so PATH elements are tried in order.
    if (argv0 && strchr(argv0, '/')) {
        char *folder = vrz_program_folder(argv0);
        int found = vrz_ask_folder(folder, dataOk);
        free(folder);
        if (found)
            return;
    } else if (argv0 && getenv("PATH")) {
        // strsep writes zeros into the string it splits, so it works on a copy rather than
        // getenv's storage. path keeps the start of the copy for free, because rest moves.
        char *path = strdup(getenv("PATH"));
        char *rest = path;
        for (char *element; path && (element = strsep(&rest, ":")) != NULL;) {
            char *program = vrz_path_join(element, argv0);
            // The first executable match is tried. If dataOk rejects its folder, the search goes
            // on with later PATH elements.
            if (program && access(program, X_OK) == 0) {
                char *folder = vrz_program_folder(program);
                int found = vrz_ask_folder(folder, dataOk);
                free(folder);
                if (found) {
                    free(program);
                    free(path);
                    return;
                }
            }
            free(program);
        }
        free(path);
    }
    // Last resort. Its failure sets the error code, but vrz_init still sets up the home folder.
    char here[] = "./";
    if (!vrz_ask_folder(here, dataOk))
        vrz_error = VRZ_ERROR_NO_DATA_FOLDER;
}

/* folder, created (mode 0700) unless it is writable already; null without memory. */
static char *vrz_home_folder(const char *base, const char *name) {
    // The path is returned whether or not mkdir succeeded.
    char *folder = vrz_path_join(base, name);
    if (folder && access(folder, W_OK) != 0)
        mkdir(folder, 0700);
    return folder;
}

// Can be called again. New home and report paths are stored before the old ones are freed. The
// crash handler is installed first, so a crash during the folder search is still reported, to
// standard error at least.
int vrz_init(const char *argv0, const char *game, const char *homeName, const char *dataVariable,
             int (*dataOk)(char *folder)) {
    if (!game)
        game = "";
    vrz_error = VRZ_ERROR_NONE;
    vrz_set_bug_string("This is a BUG, please report it to " TARVOLK_SUPPORT_CONTACT "\n");
    vrz_set_quote_string("Going down hard...");
    vrz_install_signal_handlers();
    // An overwrite flag of 0 keeps any value the user has already set.
    setenv("SDL_VIDEO_YUV_HWACCEL", "0", 0);
    setenv("SDL_VIDEO_X11_DGAMOUSE", "0", 0);

    free(vrz_data_path);
    vrz_data_path = NULL;
    if (dataOk)
        vrz_find_data_path(argv0, game, dataVariable, dataOk);
    else
        vrz_data_path = strdup(".");

    const char *base = vrz_find_homedir();
    // Gives <home>/.vrz/<homeName or game>, for example "$HOME/.vrz/tarvolk", or "./.vrz/..." when
    // no home directory is found.
    char *vrzFolder = vrz_home_folder(base ? base : ".", ".vrz");
    char *home = vrzFolder ? vrz_home_folder(vrzFolder, homeName ? homeName : game) : NULL;
    free(vrzFolder);
    char *report = vrz_path_join(home, "backtrace.txt");
    // vrz_report_path points at the new path before the old one is freed.
    char *oldHome = vrz_home_path, *oldReport = vrz_report_path;
    vrz_home_path = home;
    vrz_report_path = report;
    free(oldHome);
    free(oldReport);
    return vrz_error == VRZ_ERROR_NONE;
}

// The signal handlers stay installed. After vrz_quit, a crash writes only to standard error, with
// "(null)" for the texts. The GL handle and SDL flag are left as they are.
void vrz_quit(void) {
    char *report = vrz_report_path;
    vrz_report_path = NULL;
    free(report);
    free(vrz_error_text);
    vrz_error_text = NULL;
    vrz_set_game_string(NULL);
    vrz_set_version_string(NULL);
    vrz_set_arch_string(NULL);
    vrz_set_bug_string(NULL);
    vrz_set_quote_string(NULL);
    free(vrz_data_path);
    vrz_data_path = NULL;
    free(vrz_home_path);
    vrz_home_path = NULL;
}
