#define _GNU_SOURCE
#include "vrz/vrz_screen.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#define VRZ_STANDARD_MODES 5

static const char *const vrz_standard_mode[VRZ_STANDARD_MODES] = {"640x480", "800x600", "1024x768",
                                                                  "1280x1024", "1600x1200"};
static const int vrz_standard_width[VRZ_STANDARD_MODES] = {640, 800, 1024, 1280, 1600};

/* The number at the start of s; digits past the range of int stop counting. */
static int vrz_leading_number(const char *s) {
    int n = 0;
    for (; isdigit((unsigned char)*s); s++) {
        if (n > (INT_MAX - 9) / 10)
            break;
        n = n * 10 + (*s - '0');
    }
    return n;
}

/* Appends a copy of text unless the list holds it already; the list may move. On
 * a failed allocation the list stays as it was. */
static char **vrz_add_resolution(char **list, const char *text) {
    size_t count = 0;
    for (; list && list[count]; count++)
        if (strcmp(list[count], text) == 0)
            return list;
    char *copy = strdup(text);
    char **grown = copy ? realloc(list, (count + 2) * sizeof(*list)) : NULL;
    if (!grown) {
        free(copy);
        return list;
    }
    grown[count] = copy;
    grown[count + 1] = NULL;
    return grown;
}

static char **vrz_default_resolutions(void) {
    char **list = NULL;
    for (int i = 0; i < VRZ_STANDARD_MODES; i++)
        list = vrz_add_resolution(list, vrz_standard_mode[i]);
    return list;
}

static int vrz_compare_resolutions(const void *a, const void *b) {
    const char *s = *(char *const *)a, *t = *(char *const *)b;
    int sw = vrz_leading_number(s), tw = vrz_leading_number(t);
    if (sw != tw)
        return sw < tw ? -1 : 1;
    const char *sx = strchr(s, 'x'), *tx = strchr(t, 'x');
    if (!sx || !tx)
        return 0;
    int sh = vrz_leading_number(sx + 1), th = vrz_leading_number(tx + 1);
    return sh < th ? -1 : sh > th;
}

static const char *vrz_skip_blanks(const char *s) {
    while (isspace((unsigned char)*s))
        s++;
    return s;
}

/* A heap copy of the text with its quotes removed and no blanks around it. */
static char *vrz_unquote(const char *s) {
    s = vrz_skip_blanks(s);
    char *copy = strdup(s);
    if (!copy)
        return NULL;
    char *out = copy;
    for (const char *p = s; *p; p++)
        if (*p != '"')
            *out++ = *p;
    while (out > copy && isspace((unsigned char)out[-1]))
        out--;
    *out = 0;
    return copy;
}

static void vrz_replace_text(char **slot, char *text) {
    if (!text)
        return;
    free(*slot);
    *slot = text;
}

/* Modes lines join with one blank. */
static void vrz_append_modes(vrz_screen_section *section, const char *modes) {
    size_t old = section->modes ? strlen(section->modes) : 0, n = strlen(modes);
    char *joined = malloc(old + 1 + n + 1);
    if (!joined)
        return;
    if (section->modes) {
        memcpy(joined, section->modes, old);
        joined[old++] = ' ';
    }
    memcpy(joined + old, modes, n + 1);
    free(section->modes);
    section->modes = joined;
}

static void vrz_free_sections(vrz_screen_section *section) {
    while (section) {
        vrz_screen_section *next = section->next;
        free(section->identifier);
        free(section->modes);
        free(section);
        section = next;
    }
}

static int vrz_starts_with(const char *s, const char *word) { return strncmp(s, word, strlen(word)) == 0; }

/* Reads the ServerLayout and Screen sections of the configuration; each new record
 * goes in front of the list of its kind. */
static void vrz_read_sections(FILE *f, vrz_screen_section **layouts, vrz_screen_section **screens) {
    char *line = NULL;
    size_t size = 0;
    int inside = 0;
    vrz_screen_section *current = NULL;
    while (getline(&line, &size, f) >= 0) {
        line[strcspn(line, "\n")] = 0;
        const char *p = vrz_skip_blanks(line);
        if (!*p || *p == '#' || *p == '\r')
            continue;
        // The rest of a line ends before a carriage return of a CR LF file.
        line[strcspn(line, "\r")] = 0;
        if (!inside) {
            if (!vrz_starts_with(p, "Section"))
                continue;
            inside = 1;
            current = NULL;
            const char *word = vrz_skip_blanks(p + strlen("Section"));
            char *quoted = strndup(word, strcspn(word, " \t"));
            char *name = quoted ? vrz_unquote(quoted) : NULL;
            vrz_screen_section **list = NULL;
            if (name && strcmp(name, "ServerLayout") == 0)
                list = layouts;
            else if (name && strcmp(name, "Screen") == 0)
                list = screens;
            free(quoted);
            free(name);
            if (list && (current = calloc(1, sizeof(*current))) != NULL) {
                current->next = *list;
                *list = current;
            }
        } else if (vrz_starts_with(p, "EndSection")) {
            inside = 0;
            current = NULL;
        } else if (!current) {
            continue;
        } else if (vrz_starts_with(p, "Identifier")) {
            vrz_replace_text(&current->identifier, vrz_unquote(p + strlen("Identifier")));
        } else if (vrz_starts_with(p, "Screen")) {
            vrz_replace_text(&current->identifier, strdup(vrz_skip_blanks(p + strlen("Screen"))));
        } else if (vrz_starts_with(p, "Modes")) {
            vrz_append_modes(current, vrz_skip_blanks(p + strlen("Modes")));
        }
    }
    free(line);
}

/* The screen a layout names: inside its first pair of quotes, else the first word
 * starting at its first letter. Heap text or null. */
static char *vrz_layout_screen(const char *identifier) {
    const char *start = strchr(identifier, '"');
    size_t n;
    if (start) {
        start++;
        n = strcspn(start, "\"");
    } else {
        start = identifier;
        while (*start && !isalpha((unsigned char)*start))
            start++;
        n = strcspn(start, " \t");
    }
    return *start ? strndup(start, n) : NULL;
}

/* Splits modes into items at white space and control characters; a quoted item
 * runs to the next quote and loses its quotes. */
static char **vrz_split_modes(const char *modes, int *widest) {
    char **list = NULL;
    const char *p = modes;
    *widest = 0;
    for (;;) {
        while (*p && (isspace((unsigned char)*p) || iscntrl((unsigned char)*p)))
            p++;
        if (!*p)
            break;
        size_t n;
        const char *item = p;
        if (*p == '"') {
            item = ++p;
            n = strcspn(p, "\"");
            p += n + (p[n] == '"');
        } else {
            for (n = 0; p[n] && !isspace((unsigned char)p[n]) && !iscntrl((unsigned char)p[n]); n++)
                ;
            p += n;
        }
        if (n == 0)
            continue;
        char *text = strndup(item, n);
        if (!text)
            continue;
        list = vrz_add_resolution(list, text);
        int width = vrz_leading_number(text);
        if (width > *widest)
            *widest = width;
        free(text);
    }
    return list;
}

char **vrz_read_screen_resolutions(const char *configFile, int addStandard) {
    FILE *f = configFile ? fopen(configFile, "r") : NULL;
    if (!f)
        return vrz_default_resolutions();
    vrz_screen_section *layouts = NULL, *screens = NULL;
    vrz_read_sections(f, &layouts, &screens);
    fclose(f);

    // The last ServerLayout of the file, and the Screen it names.
    char *name = layouts && layouts->identifier ? vrz_layout_screen(layouts->identifier) : NULL;
    const vrz_screen_section *screen = screens;
    while (name && screen && !(screen->identifier && strcmp(screen->identifier, name) == 0))
        screen = screen->next;
    int widest = 0;
    char **list = name && screen && screen->modes ? vrz_split_modes(screen->modes, &widest) : NULL;
    free(name);
    vrz_free_sections(layouts);
    vrz_free_sections(screens);
    if (!list)
        return vrz_default_resolutions();

    for (int i = 0; addStandard && i < VRZ_STANDARD_MODES && widest >= vrz_standard_width[i]; i++)
        list = vrz_add_resolution(list, vrz_standard_mode[i]);
    size_t count = 0;
    while (list[count])
        count++;
    qsort(list, count, sizeof(*list), vrz_compare_resolutions);
    return list;
}

char **vrz_get_screen_resolutions(int addStandard) {
    static const char *const files[] = {"/etc/X11/xorg.conf", "/etc/X11/XF86config-4", "/etc/X11/XF86config"};
    for (size_t i = 0; i < sizeof(files) / sizeof(files[0]); i++)
        if (access(files[i], R_OK) == 0)
            return vrz_read_screen_resolutions(files[i], addStandard);
    return vrz_default_resolutions();
}

int vrz_match_string_in_whitespace_list(const char *list, const char *word) {
    if (!list || !word || !*word)
        return 0;
    size_t n = strlen(word);
    // Every occurrence counts: the first may be only part of a longer item.
    for (const char *p = strstr(list, word); p; p = strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == 0 || p[n] == ' '))
            return 1;
    return 0;
}

int vrz_usleep(long usec) {
    struct timeval wait;
    wait.tv_sec = 0;
    wait.tv_usec = usec;
    return select(0, NULL, NULL, NULL, &wait);
}
