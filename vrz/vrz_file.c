/*
 * File access over the home, data and working folders, trying each name as normalised by
 * vrz_path_copy and then in lower case. Reads search home, data, then the working folder. Writes
 * go only under home, and a non-truncating write first copies an installed file there, so the data
 * folder is never modified. vrz_find_file_name returns a static buffer that each call overwrites.
 * The functions at the end pass straight through to stdio and POSIX.
 */
#define _GNU_SOURCE
#include "vrz/vrz_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vrz/vrz_internal.h"
#include "vrz/vrz_utils.h"

#define VRZ_COPY_BLOCK 4096
// Any of these bits makes vrz_open treat the call as a write; O_RDONLY is 0 and cannot be tested
// for.
#define VRZ_WRITABLE_FLAGS (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)

static char vrz_homedir[4096];
// (uid_t)-1 means nothing is cached yet, so the first call looks the home folder up.
static uid_t vrz_homedir_user = (uid_t)-1;
static char vrz_found_name[PATH_MAX];

char *vrz_find_homedir(void) {
    uid_t user = geteuid();
    // The cache is kept per effective user, so a change of euid triggers a new look-up.
    if (vrz_homedir_user == user)
        return vrz_homedir;
    const struct passwd *entry = getpwuid(user);
    // The password entry comes first; HOME is used only when there is no entry or directory.
    const char *home = entry && entry->pw_dir ? entry->pw_dir : getenv("HOME");
    // A name that does not fit gives NULL and leaves the cache as it was.
    if (!home || strlen(home) >= sizeof(vrz_homedir))
        return NULL;
    strcpy(vrz_homedir, home);
    vrz_homedir_user = user;
    return vrz_homedir;
}

/* Candidates of one look-up, in order; a missing folder leaves its places empty. */
typedef struct {
    // Six is the most vrz_places_fill adds: two names each for home, data and the working folder.
    char *path[6];
    int count;
} vrz_places;

static void vrz_places_add(vrz_places *places, char *path) {
    // A failed join or strdup is skipped, so count covers only real strings.
    if (path)
        places->path[places->count++] = path;
}

static void vrz_places_free(vrz_places *places) {
    for (int i = 0; i < places->count; i++)
        free(places->path[i]);
    places->count = 0;
}

/* home/name and home/lower, then (with data) data/name, data/lower, then (with
 * here) name and lower as they stand. */
static void vrz_places_fill(vrz_places *places, const char *name, const char *lower, int data, int here) {
    places->count = 0;
    vrz_places_add(places, vrz_path_join(vrz_get_home_path(), name));
    vrz_places_add(places, vrz_path_join(vrz_get_home_path(), lower));
    if (data) {
        vrz_places_add(places, vrz_path_join(vrz_get_data_path(), name));
        vrz_places_add(places, vrz_path_join(vrz_get_data_path(), lower));
    }
    if (here) {
        vrz_places_add(places, strdup(name));
        vrz_places_add(places, strdup(lower));
    }
}

/* Moves a heap path into the result buffer of vrz_find_file_name. */
static char *vrz_keep_found(char *path) {
    if (!path)
        return NULL;
    size_t n = strlen(path);
    // The heap path is freed in every case; only a copy that fits in the static buffer is
    // returned.
    if (n >= sizeof(vrz_found_name)) {
        free(path);
        errno = ENAMETOOLONG;
        return NULL;
    }
    memcpy(vrz_found_name, path, n + 1);
    free(path);
    return vrz_found_name;
}

/* home/name, data/name (only when looking for a readable file without flags),
 * name in the working folder. */
static char *vrz_find_in_folders(const char *name, int how, int flags) {
    char *places[3] = {vrz_path_join(vrz_get_home_path(), name),
                       flags == 0 ? vrz_path_join(vrz_get_data_path(), name) : NULL, strdup(name)};
    char *found = NULL;
    for (int i = 0; i < 3; i++) {
        // The first accessible place wins; every other string is freed here.
        if (!found && places[i] && access(places[i], i == 1 ? R_OK : how) == 0)
            found = places[i];
        else
            free(places[i]);
    }
    return found;
}

char *vrz_find_file_name(const char *name, int flags) {
    // W_OK fails for a file that does not exist yet, so creating a new file needs
    // VRZ_FIND_HOME_IF_MISSING.
    int how = (flags & VRZ_FIND_WRITABLE) ? W_OK : R_OK;
    char *copy = vrz_path_copy(name);
    if (!copy)
        return NULL;
    int capitals = vrz_path_has_capitals(copy);
    // An absolute name is not searched for in the folders if it exists. When it is missing and has
    // capitals, its lower-case form is returned.
    if (copy[0] == '/') {
        if (access(copy, how) == 0)
            return vrz_keep_found(copy);
        if (capitals) {
            char *lower = vrz_path_lower(copy);
            free(copy);
            return vrz_keep_found(lower);
        }
    }
    // Other bits are dropped, so flags of 0 in vrz_find_in_folders means a plain read.
    flags &= VRZ_FIND_HOME_IF_MISSING | VRZ_FIND_WRITABLE;
    char *found = vrz_find_in_folders(copy, how, flags);
    if (!found && capitals) {
        char *lower = vrz_path_lower(copy);
        if (lower)
            found = vrz_find_in_folders(lower, how, flags);
        free(lower);
    }
    // Missing with this flag: the home path is returned so the caller can create the file there.
    if (!found && (flags & VRZ_FIND_HOME_IF_MISSING))
        found = vrz_path_join(vrz_get_home_path(), copy);
    free(copy);
    return vrz_keep_found(found);
}

/* glob home/pattern, then data/pattern appending to it. */
static int vrz_glob_folders(const char *pattern, int flags, int (*errfunc)(const char *, int), glob_t *g) {
    int result = GLOB_NOMATCH, matched = 0;
    const char *folders[2] = {vrz_get_home_path(), vrz_get_data_path()};
    for (int i = 0; i < 2; i++) {
        char *path = vrz_path_join(folders[i], pattern);
        if (!path)
            continue;
        result = glob(path, flags, errfunc, g);
        free(path);
        if (result == 0) {
            matched = 1;
            // After the first success GLOB_APPEND adds data-folder matches to home's. Example: a
            // home match with data at GLOB_NOMATCH still returns 0.
            flags |= GLOB_APPEND;
        }
    }
    return matched ? 0 : result;
}

int vrz_glob(const char *pattern, int flags, int (*errfunc)(const char *epath, int eerrno), glob_t *g) {
    char *copy = vrz_path_copy(pattern);
    if (!copy)
        return pattern ? GLOB_NOSPACE : GLOB_NOMATCH;
    int result = GLOB_NOMATCH;
    if (copy[0] == '/')
        result = glob(copy, flags, errfunc, g);
    // An absolute pattern that fails as given is still tried under the folders.
    if (result != 0)
        result = vrz_glob_folders(copy, flags, errfunc, g);
    if (result != 0 && vrz_path_has_capitals(copy)) {
        char *lower = vrz_path_lower(copy);
        if (lower)
            result = vrz_glob_folders(lower, flags, errfunc, g);
        free(lower);
    }
    free(copy);
    return result;
}

/* Creates the folder that holds path (mode 0700) unless it can be searched. */
static void vrz_make_folder_of(const char *path) {
    char *folder = path ? strdup(path) : NULL;
    char *slash = folder ? strrchr(folder, '/') : NULL;
    // A slash at index 0 is the root, which is never created.
    if (slash && slash != folder) {
        *slash = 0;
        if (access(folder, X_OK) != 0)
            vrz_mkdir(folder, 0700);
    }
    free(folder);
}

/* Copies a file in blocks; a copy that fails part way is removed, so no half file
 * is later opened as if it were the whole. */
static void vrz_copy_file(const char *from, const char *to) {
    FILE *in = fopen(from, "r");
    if (!in)
        return;
    FILE *out = fopen(to, "w+");
    if (!out) {
        fclose(in);
        return;
    }
    char block[VRZ_COPY_BLOCK];
    int ok = 1;
    size_t n;
    // Copying stops at the first short write.
    while (ok && (n = fread(block, 1, sizeof(block), in)) > 0)
        ok = fwrite(block, 1, n, out) == n;
    if (ferror(in))
        ok = 0;
    fclose(in);
    // fclose can fail as it writes buffered data, so its result counts.
    if (fclose(out) != 0)
        ok = 0;
    if (!ok)
        remove(to);
}

/* An update of a file that only the installation has: copy it into the home
 * folder first, so the installation is never written. makeFolder: create the
 * home file's folder before copying. */
static void vrz_copy_installed(const char *name, const char *lower, int makeFolder) {
    char *home = vrz_path_join(vrz_get_home_path(), name);
    char *data = vrz_path_join(vrz_get_data_path(), name);
    // Only a home file that cannot be written is replaced. If the data folder lacks name, both
    // paths switch to the lower-case variant.
    if (home && data && access(home, W_OK) != 0) {
        if (access(data, R_OK) != 0) {
            free(home);
            free(data);
            home = vrz_path_join(vrz_get_home_path(), lower);
            data = vrz_path_join(vrz_get_data_path(), lower);
        }
        if (home && data && access(data, R_OK) == 0) {
            if (makeFolder)
                vrz_make_folder_of(home);
            vrz_copy_file(data, home);
        }
    }
    free(home);
    free(data);
}

static int vrz_mode_writable(const char *mode) {
    return strchr(mode, '+') || strchr(mode, 'a') || strchr(mode, 'w');
}

static int vrz_mode_truncates(const char *mode) {
    // "w" modes truncate; "a" and "r+" keep the content and so need the installed copy first.
    return strchr(mode, 'w') && !strstr(mode, "r+") && !strstr(mode, "rb+");
}

static FILE *vrz_fopen_first(vrz_places *places, const char *mode, char **where) {
    FILE *f = NULL;
    for (int i = 0; i < places->count && !f; i++) {
        f = fopen(places->path[i], mode);
        if (f && where) {
            *where = places->path[i];
            // The winning path goes to the caller, who must free it. It is nulled so
            // vrz_places_free leaves it alone.
            places->path[i] = NULL;
        }
    }
    vrz_places_free(places);
    return f;
}

/* The name with '/' separators and its lower-case variant, both on the heap; 0
 * (errno set) for a null path or without memory. */
static int vrz_name_variants(const char *path, char **name, char **lower) {
    *name = vrz_path_copy(path);
    *lower = vrz_path_lower(*name);
    if (*name && *lower)
        return 1;
    errno = *name ? ENOMEM : EINVAL;
    free(*name);
    free(*lower);
    return 0;
}

FILE *vrz_fopen_where(const char *path, const char *mode, char **where) {
    if (!mode) {
        errno = EINVAL;
        return NULL;
    }
    char *name, *lower;
    if (!vrz_name_variants(path, &name, &lower))
        return NULL;
    vrz_places places = {{NULL}, 0};
    // An absolute name is tried only as given and in lower case, with no folders.
    if (name[0] == '/') {
        vrz_places_add(&places, strdup(name));
        vrz_places_add(&places, strdup(lower));
    } else if (vrz_mode_writable(mode)) {
        // A name with a folder part gets its lower-case home folder created first. Writes then try
        // home/name and home/lower only.
        if (strchr(name, '/')) {
            char *homeLower = vrz_path_join(vrz_get_home_path(), lower);
            vrz_make_folder_of(homeLower);
            free(homeLower);
        }
        if (!vrz_mode_truncates(mode))
            vrz_copy_installed(name, lower, 0);
        vrz_places_fill(&places, name, lower, 0, 0);
    } else {
        vrz_places_fill(&places, name, lower, 1, 1);
    }
    free(name);
    free(lower);
    return vrz_fopen_first(&places, mode, where);
}

FILE *vrz_fopen(const char *path, const char *mode) { return vrz_fopen_where(path, mode, NULL); }

int vrz_open(const char *path, int oflag, mode_t mode) {
    char *name, *lower;
    if (!vrz_name_variants(path, &name, &lower))
        return -1;
    int fd = -1;
    vrz_places places = {{NULL}, 0};
    if (oflag & VRZ_WRITABLE_FLAGS) {
        // An absolute name too is placed under the home folder.
        if (!(oflag & O_TRUNC))
            vrz_copy_installed(name, lower, 1);
        // Unlike vrz_fopen, only the copy creates the home folder, and only when not truncating.
        vrz_places_fill(&places, name, lower, 0, 0);
    } else {
        // A read of an absolute name tries it as given first; the folder places are tried only if
        // that fails.
        if (name[0] == '/')
            fd = open(name, oflag, mode);
        vrz_places_fill(&places, name, lower, 1, 1);
    }
    for (int i = 0; i < places.count && fd < 0; i++)
        fd = open(places.path[i], oflag, mode);
    vrz_places_free(&places);
    free(name);
    free(lower);
    return fd;
}

/* mkdir, creating missing parents first; path is cut and restored on the way. */
static int vrz_mkdir_parents(char *path, mode_t mode) {
    if (mkdir(path, mode) == 0)
        return 0;
    if (errno != ENOENT)
        return -1;
    char *slash = strrchr(path, '/');
    // Gives up without a slash or at the root.
    if (!slash || slash == path)
        return -1;
    *slash = 0;
    // The parent's result is ignored; the final mkdir decides. Example: for "/h/a/b" with "/h/a"
    // missing, "/h/a" is made, then "/h/a/b".
    vrz_mkdir_parents(path, mode);
    *slash = '/';
    return mkdir(path, mode);
}

int vrz_mkdir(const char *path, mode_t mode) {
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    char *name = vrz_path_copy(path);
    // A relative name is created under the home folder.
    char *full = name && name[0] == '/' ? strdup(name) : vrz_path_join(vrz_get_home_path(), name);
    free(name);
    if (!full) {
        errno = ENOENT;
        return -1;
    }
    // "a/b/" names the folder "a/b": a trailing '/' would make its own parent.
    for (size_t n = strlen(full); n > 1 && full[n - 1] == '/'; n--)
        full[n - 1] = 0;
    int result = vrz_mkdir_parents(full, mode);
    free(full);
    return result;
}

// Thin pass-throughs: no folder search or name rewriting.
FILE *vrz_fdopen(int fd, const char *mode) { return fdopen(fd, mode); }
FILE *vrz_freopen(const char *path, const char *mode, FILE *stream) { return freopen(path, mode, stream); }
int vrz_fclose(FILE *stream) { return fclose(stream); }
size_t vrz_fread(void *ptr, size_t size, size_t count, FILE *stream) {
    return fread(ptr, size, count, stream);
}
size_t vrz_fwrite(const void *ptr, size_t size, size_t count, FILE *stream) {
    return fwrite(ptr, size, count, stream);
}
int vrz_fseek(FILE *stream, long offset, int whence) { return fseek(stream, offset, whence); }
long vrz_ftell(FILE *stream) { return ftell(stream); }
void vrz_rewind(FILE *stream) { rewind(stream); }
int vrz_fgetpos(FILE *stream, fpos_t *pos) { return fgetpos(stream, pos); }
int vrz_fsetpos(FILE *stream, const fpos_t *pos) { return fsetpos(stream, pos); }
int vrz_fflush(FILE *stream) { return fflush(stream); }
void vrz_clearerr(FILE *stream) { clearerr(stream); }
int vrz_feof(FILE *stream) { return feof(stream); }
int vrz_ferror(FILE *stream) { return ferror(stream); }
int vrz_fileno(FILE *stream) { return fileno(stream); }
ssize_t vrz_read(int fd, void *buf, size_t count) { return read(fd, buf, count); }
ssize_t vrz_write(int fd, const void *buf, size_t count) { return write(fd, buf, count); }
int vrz_close(int fd) { return close(fd); }
