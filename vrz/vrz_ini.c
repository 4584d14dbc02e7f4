/*
 * Keeps a settings file in memory as a linked list of sections, each holding a linked list of
 * entries. vrz_ini_open feeds the file line by line to vrz_ini_read_line, which carries the
 * current section from one line to the next. vrz_ini_get and vrz_ini_set work on the lists only;
 * nothing reaches the disk until vrz_ini_save rewrites the whole file. Lookups are linear scans by
 * exact string compare, and new sections and entries go at the tail, so saving keeps their order.
 * vrz_ini_close frees everything the other calls allocated.
 */
#define _GNU_SOURCE
#include "vrz/vrz_ini.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrz/vrz_file.h"
#include "vrz/vrz_internal.h"

static vrz_ini_section *vrz_ini_find_section(vrz_ini_file *ini, const char *name) {
    vrz_ini_section *section = ini->sections;
    while (section && strcmp(section->name, name) != 0)
        section = section->next;
    return section;
}

/* The section of that name, appended when new; null without memory. */
static vrz_ini_section *vrz_ini_section_of(vrz_ini_file *ini, const char *name) {
    vrz_ini_section *section = vrz_ini_find_section(ini, name);
    if (section)
        return section;
    section = calloc(1, sizeof(*section));
    if (!section || !(section->name = strdup(name))) {
        free(section);
        return NULL;
    }
    vrz_ini_section **last = &ini->sections;
    while (*last)
        last = &(*last)->next;
    *last = section;
    return section;
}

static vrz_ini_entry *vrz_ini_find_entry(vrz_ini_section *section, const char *key) {
    vrz_ini_entry *entry = section->entries;
    while (entry && strcmp(entry->key, key) != 0)
        entry = entry->next;
    return entry;
}

// The value is copied before the lookup, so when memory runs out an existing key keeps its old
// value and a new key is not added.
static int vrz_ini_put(vrz_ini_section *section, const char *key, const char *value) {
    char *copy = strdup(value);
    if (!copy)
        return 0;
    vrz_ini_entry *entry = vrz_ini_find_entry(section, key);
    if (entry) {
        free(entry->value);
        entry->value = copy;
        return 1;
    }
    entry = calloc(1, sizeof(*entry));
    if (!entry || !(entry->key = strdup(key))) {
        free(entry);
        free(copy);
        return 0;
    }
    entry->value = copy;
    vrz_ini_entry **last = &section->entries;
    while (*last)
        last = &(*last)->next;
    *last = entry;
    return 1;
}

/* One line without its line end; changes the line. */
static void vrz_ini_read_line(vrz_ini_file *ini, vrz_ini_section **current, char *line) {
    // Cuts at the first '\r' or '\n', so a line ending in "\r\n" loses both characters.
    line[strcspn(line, "\r\n")] = 0;
    while (isspace((unsigned char)*line))
        line++;
    if (!*line || *line == '#')
        return;
    if (*line == '[') {
        // A '[' without a closing ']' is ignored and the current section stays; text after the ']'
        // is dropped.
        char *end = strchr(line + 1, ']');
        if (end) {
            *end = 0;
            *current = vrz_ini_section_of(ini, line + 1);
        }
        return;
    }
    char *equals = strchr(line, '=');
    // Lines before the first header, or after a header whose section could not be allocated
    // (current is then null), have no section and are dropped.
    if (!equals || !*current)
        return;
    *equals = 0;
    vrz_ini_put(*current, line, equals + 1);
}

vrz_ini_file *vrz_ini_open(const char *name) {
    vrz_ini_file *ini = calloc(1, sizeof(*ini));
    if (!ini || !name || !(ini->name = strdup(name))) {
        free(ini);
        return NULL;
    }
    FILE *f = vrz_fopen(name, "r");
    // A missing or unreadable file still gives an empty handle, so a later vrz_ini_save creates
    // the file.
    if (!f)
        return ini;
    // Lines of any length: a long value is kept whole.
    char *line = NULL;
    size_t size = 0;
    vrz_ini_section *current = NULL;
    while (getline(&line, &size, f) >= 0)
        vrz_ini_read_line(ini, &current, line);
    free(line);
    fclose(f);
    return ini;
}

const char *vrz_ini_get(vrz_ini_file *ini, const char *section, const char *key) {
    // Callers may set values of any length, so the buffer grows to the longest.
    static char *value;
    static size_t capacity;
    // The buffer only grows: a 30-character value makes it 31 bytes, and a later 10-character
    // value reuses it. A failed realloc returns null, as a missing key does.
    vrz_ini_section *s = ini && section && key ? vrz_ini_find_section(ini, section) : NULL;
    vrz_ini_entry *entry = s ? vrz_ini_find_entry(s, key) : NULL;
    if (!entry)
        return NULL;
    size_t n = strlen(entry->value) + 1;
    if (n > capacity) {
        char *grown = realloc(value, n);
        if (!grown)
            return NULL;
        value = grown;
        capacity = n;
    }
    memcpy(value, entry->value, n);
    return value;
}

int vrz_ini_set(vrz_ini_file *ini, const char *section, const char *key, const char *value) {
    if (!ini || !section || !key || !value)
        return 0;
    vrz_ini_section *s = vrz_ini_section_of(ini, section);
    // A section created here stays even when its entry then fails, and is saved as a bare header.
    return s && vrz_ini_put(s, key, value);
}

static int vrz_ini_write(const vrz_ini_file *ini, FILE *f) {
    for (const vrz_ini_section *section = ini->sections; section; section = section->next) {
        // A blank line goes between sections but not before the first, so an empty handle writes
        // an empty file.
        if (section != ini->sections)
            fputs("\n", f);
        fprintf(f, "[%s]\n", section->name);
        for (const vrz_ini_entry *entry = section->entries; entry; entry = entry->next)
            fprintf(f, "%s=%s\n", entry->key, entry->value);
    }
    return !ferror(f);
}

int vrz_ini_save(vrz_ini_file *ini) {
    if (!ini)
        return 0;
    // Written beside the file and renamed over it: a failed write (full disk, a
    // crash) leaves the old settings whole.
    size_t n = strlen(ini->name);
    // sizeof(".tmp") is 5 and counts the terminator: for "game.ini" (8 characters) this allocates
    // 13 bytes, and the second memcpy also ends the string.
    char *temporary = malloc(n + sizeof(".tmp"));
    if (!temporary)
        return 0;
    memcpy(temporary, ini->name, n);
    memcpy(temporary + n, ".tmp", sizeof(".tmp"));
    char *written = NULL;
    // vrz_fopen_where gives the path it really opened, which can lie in the home folder even when
    // the settings were read from the data folder.
    FILE *f = vrz_fopen_where(temporary, "w", &written);
    free(temporary);
    if (!f)
        return 0;
    int ok = vrz_ini_write(ini, f);
    if (fclose(f) != 0)
        ok = 0;
    // The file itself lies where its temporary was opened, without ".tmp".
    char *target = strdup(written);
    if (target)
        target[strlen(target) - 4] = 0;
    ok = ok && target && rename(written, target) == 0;
    // On any failure only the temporary file is removed; the existing settings file is not
    // touched.
    if (!ok)
        remove(written);
    free(target);
    free(written);
    return ok;
}

int vrz_ini_close(vrz_ini_file *ini) {
    // A null handle counts as closed.
    if (!ini)
        return 1;
    vrz_ini_section *section = ini->sections;
    while (section) {
        vrz_ini_entry *entry = section->entries;
        while (entry) {
            vrz_ini_entry *next = entry->next;
            free(entry->key);
            free(entry->value);
            free(entry);
            entry = next;
        }
        vrz_ini_section *next = section->next;
        free(section->name);
        free(section);
        section = next;
    }
    free(ini->name);
    free(ini);
    return 1;
}
