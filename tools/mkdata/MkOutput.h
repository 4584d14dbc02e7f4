// Writes one of the game's files below a data folder, through the game's own file layer
// and the object's own WriteToFile, creating the folders on the way.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "framework/QorvanFile.h"

class MkOutput {
  public:
    // dataFolder + "/" + relative.
    static std::string Path(const char *dataFolder, const char *relative);
    // Opens the file for writing, creating its folder; null (with a message) on failure.
    static void *Open(const char *dataFolder, const char *relative);
    // Closes the file; false (with a message) when the file could not be completed.
    static bool Close(void *file, const char *relative);

    // Writes the bytes as the whole file; false when any step fails.
    static bool WriteBytes(const char *dataFolder, const char *relative, const std::vector<u8> &bytes);

    // Writes object.WriteToFile into the file; false when any step fails.
    template <class T> static bool Write(const char *dataFolder, const char *relative, const T &object) {
        void *file = Open(dataFolder, relative);
        if (!file)
            return false;
        const bool written = object.WriteToFile(file) != 0;
        const bool closed = Close(file, relative);
        if (!written)
            fprintf(stderr, "mkdata: cannot write %s\n", relative);
        return written && closed;
    }
};
