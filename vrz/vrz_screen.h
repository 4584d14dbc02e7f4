/* Small helpers of the porting library: the screen resolutions the X server is
 * configured for, a whole-word test on blank-separated lists, a microsecond sleep. */
#ifndef VRZ_SCREEN_H
#define VRZ_SCREEN_H

#ifdef __cplusplus
extern "C" {
#endif

/* One ServerLayout or Screen section of the X server's configuration. */
typedef struct vrz_screen_section {
    char *identifier; /* Screen: its Identifier; ServerLayout: its last Identifier or Screen line */
    char *modes;      /* every Modes line of the section, joined with one blank */
    struct vrz_screen_section *next;
} vrz_screen_section;

/* The resolutions ("1024x768") of the screen that the X server's configuration
 * (/etc/X11/xorg.conf, XF86config-4, XF86config) lays out, sorted by width, then
 * height; with addStandard the standard modes up to the widest join them. Without
 * such modes: 640x480, 800x600, 1024x768, 1280x1024, 1600x1200. A heap array of
 * heap texts ended by null; the caller frees both. */
char **vrz_get_screen_resolutions(int addStandard);
/* The same from one configuration file (null or unreadable: the default list). */
char **vrz_read_screen_resolutions(const char *configFile, int addStandard);

/* 1 when word is a whole blank-separated item of list; 0 otherwise and for an
 * empty word. */
int vrz_match_string_in_whitespace_list(const char *list, const char *word);

/* Waits usec microseconds (select on no descriptors); select's result. */
int vrz_usleep(long usec);

#ifdef __cplusplus
}
#endif

#endif
