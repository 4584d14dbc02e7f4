/* Settings files of sections and key=value lines, read whole into memory when
 * opened, changed there and written back whole. Found and written through the file
 * wrappers: a file shipped in the data folder is read from there and saved into
 * the home folder.
 *
 * Text form: leading white space is skipped; empty lines and lines starting with
 * '#' are ignored; "[name]" starts a section; "key=value" is an entry of the current
 * section, the key everything before the first '=', the value everything after it,
 * neither trimmed. A key seen twice keeps its last value, a section seen twice
 * collects its entries in the first. Names compare with case. */
#ifndef VRZ_INI_H
#define VRZ_INI_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vrz_ini_entry {
    char *key;
    char *value;
    struct vrz_ini_entry *next;
} vrz_ini_entry;

typedef struct vrz_ini_section {
    vrz_ini_entry *entries; /* in the order first seen or set */
    char *name;
    struct vrz_ini_section *next;
} vrz_ini_section;

typedef struct vrz_ini_file {
    vrz_ini_section *sections; /* in the order first seen or set */
    char *name;                /* the name given to vrz_ini_open; vrz_ini_save writes to it */
} vrz_ini_file;

/* Always a handle (empty when the file cannot be read); null only without memory. */
vrz_ini_file *vrz_ini_open(const char *name);
/* A copy of the value, valid until the next call; null when the section or key is
 * missing. */
const char *vrz_ini_get(vrz_ini_file *ini, const char *section, const char *key);
/* Replaces or appends the key (and its section); 1 done, 0 without memory. */
int vrz_ini_set(vrz_ini_file *ini, const char *section, const char *key, const char *value);
/* 1 when the whole file was written, 0 when not (the old file then stays as it was). */
int vrz_ini_save(vrz_ini_file *ini);
/* Frees the handle and everything in it; returns 1. */
int vrz_ini_close(vrz_ini_file *ini);

#ifdef __cplusplus
}
#endif

#endif
