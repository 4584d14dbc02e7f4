/*
 * Helpers for file names. Each copying helper returns a new heap string that the caller frees, or
 * null when the input is null or allocation fails; the capital-letter test only reads its input.
 */
#define _GNU_SOURCE
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "vrz/vrz_internal.h"

/* Turns every backslash into a forward slash. */
char *vrz_path_copy(const char *name) {
    char *copy = name ? strdup(name) : NULL;
    if (copy)
        for (char *p = copy; *p; p++)
            if (*p == '\\')
                *p = '/';
    return copy;
}

char *vrz_path_lower(const char *name) {
    char *copy = name ? strdup(name) : NULL;
    if (copy)
        for (char *p = copy; *p; p++)
            *p = (char)tolower((unsigned char)*p);
    return copy;
}

char *vrz_path_join(const char *folder, const char *name) {
    if (!folder || !name)
        return NULL;
    size_t f = strlen(folder), n = strlen(name);
    /* A separator is added only when the folder does not end in one and the name does not begin
       with one: "data" and "a.mpg" give "data/a.mpg". */
    int slash = !(f > 0 && folder[f - 1] == '/') && name[0] != '/';
    char *path = malloc(f + (size_t)slash + n + 1);
    if (!path)
        return NULL;
    memcpy(path, folder, f);
    if (slash)
        path[f] = '/';
    memcpy(path + f + (size_t)slash, name, n + 1);
    return path;
}

/* A null name counts as having no capitals. */
int vrz_path_has_capitals(const char *name) {
    for (; name && *name; name++)
        if (isupper((unsigned char)*name))
            return 1;
    return 0;
}
