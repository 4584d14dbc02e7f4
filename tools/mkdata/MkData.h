// The data kit's writers. Each writer registers itself with a name and an order
// (writers that others read from come first) and writes its files below a data folder.
// Every writer must be deterministic: the same bytes on every run.
#pragma once

typedef bool (*MkDataWriteFunction)(const char *dataFolder);

struct MkDataWriter {
    const char *Name;
    int Order;
    MkDataWriteFunction Write;
};

// Registers a writer; called from static initialisers through MKDATA_WRITER.
bool MkData_Register(const char *name, int order, MkDataWriteFunction write);
// Runs every registered writer in order; false when one of them failed.
bool MkData_WriteAll(const char *dataFolder);
// Creates the folder and every missing parent (like mkdir -p); false on failure.
bool MkData_MakeFolders(const char *path);

#define MKDATA_WRITER(name, order, function)                                                                 \
    static const bool mkdata_registered_##name = MkData_Register(#name, order, function)
