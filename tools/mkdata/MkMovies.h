// The intro films, data/movies/pellwick.mpg and vrz.mpg: title sequences drawn by the
// kit, encoded by MkMpegWriter.
#pragma once
#include <vector>

#include "framework/QorTypes.h"

// Encodes the film of that name ("pellwick" or "vrz"); false for another name or when
// encoding fails.
bool MkMovies_Encode(const char *name, std::vector<u8> &file);
// Writes both films below the data folder.
bool MkMovies_Write(const char *dataFolder);
