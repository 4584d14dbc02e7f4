/* Helpers shared by the sources of the porting library; not part of its interface. */
#ifndef VRZ_INTERNAL_H
#define VRZ_INTERNAL_H

#include <stdio.h>

/* A heap copy of name with every '\' turned into '/'; null without memory. */
char *vrz_path_copy(const char *name);
/* A heap copy of name in lower case; null without memory. */
char *vrz_path_lower(const char *name);
/* folder + "/" + name on the heap (one '/' between them); null when folder is null
 * or without memory. */
char *vrz_path_join(const char *folder, const char *name);
/* Non-zero when name holds a capital letter. */
int vrz_path_has_capitals(const char *name);

/* vrz_fopen that also gives the path it opened (*where, heap, when where is not
 * null and the open succeeded). */
FILE *vrz_fopen_where(const char *path, const char *mode, char **where);

#endif
