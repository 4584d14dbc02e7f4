/* File calls over two folders: the read-only data folder (the installation) and
 * the writable home folder, both from vrz_init. Names may use '\' for '/'; each
 * name is looked up in the home folder first, then in the data folder, each also
 * in lower case. A file opened for update that only the installation has is first
 * copied into the home folder, so the installation is never written. The other
 * stdio and POSIX calls pass through, so a game can use the vrz_ names throughout. */
#ifndef VRZ_FILE_H
#define VRZ_FILE_H

#include <glob.h>
#include <stdio.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of vrz_find_file_name. */
#define VRZ_FIND_HOME_IF_MISSING 1 /* nothing found: give the home-folder path anyway */
#define VRZ_FIND_WRITABLE 2        /* the file must be writable (else readable) */

/* The effective user's home folder: from the password database, else HOME; kept
 * once found (the same buffer on every call). Null when neither exists. */
char *vrz_find_homedir(void);
/* The path of an existing file for name, in a buffer valid until the next call;
 * null when none (or the path does not fit the buffer). */
char *vrz_find_file_name(const char *name, int flags);
/* glob over the home and the data folder: the matches of both collect in g.
 * 0 when anything matched, else the result of the last glob call. */
int vrz_glob(const char *pattern, int flags, int (*errfunc)(const char *epath, int eerrno), glob_t *g);
FILE *vrz_fopen(const char *path, const char *mode);
int vrz_open(const char *path, int oflag, mode_t mode);
/* Creates a folder and any missing parents; a relative path lies in the home
 * folder. The result is that of the last mkdir. */
int vrz_mkdir(const char *path, mode_t mode);

FILE *vrz_fdopen(int fd, const char *mode);
FILE *vrz_freopen(const char *path, const char *mode, FILE *stream);
int vrz_fclose(FILE *stream);
size_t vrz_fread(void *ptr, size_t size, size_t count, FILE *stream);
size_t vrz_fwrite(const void *ptr, size_t size, size_t count, FILE *stream);
int vrz_fseek(FILE *stream, long offset, int whence);
long vrz_ftell(FILE *stream);
void vrz_rewind(FILE *stream);
int vrz_fgetpos(FILE *stream, fpos_t *pos);
int vrz_fsetpos(FILE *stream, const fpos_t *pos);
int vrz_fflush(FILE *stream);
void vrz_clearerr(FILE *stream);
int vrz_feof(FILE *stream);
int vrz_ferror(FILE *stream);
int vrz_fileno(FILE *stream);
ssize_t vrz_read(int fd, void *buf, size_t count);
ssize_t vrz_write(int fd, const void *buf, size_t count);
int vrz_close(int fd);

#ifdef __cplusplus
}
#endif

#endif
