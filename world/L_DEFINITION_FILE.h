// The layout that "data/defines/houses.dat" and "data/defines/unit.dat" share: one general
// record, then one record per type in type order, little-endian, nothing else. A load
// takes the whole file and checks it before anything is kept, so a refused file leaves the
// tables as they were; every record goes through its byte-order map.
#pragma once
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/QorvanFile.h"
#include "world/L_READER.h"

template <class GENERAL, class TYPE, u32 TYPES> class L_DEFINITION_FILE {
  public:
    static constexpr u32 SIZE = sizeof(GENERAL) + TYPES * sizeof(TYPE);

    // Reads exactly SIZE bytes from the file's current position, converts them to host
    // order and has check(general, types, why, whySize) judge them; only a file that
    // passes replaces the tables. Otherwise 0, the tables as they were, and the reason in
    // Error() and on stderr under the file's name.
    template <class CHECK>
    static u32 Load(void *file, const char *name, void (*generalMap)(GENERAL *), void (*typeMap)(TYPE *),
                    GENERAL &generalTable, TYPE (&typeTable)[TYPES], CHECK check) {
        char why[128];
        L_READER in(file);
        if (in.Error())
            return Refuse(name, "no file");
        const u32 size = in.Remaining();
        if (size != SIZE) {
            snprintf(why, sizeof(why), "%u bytes, expected %u", size, SIZE);
            return Refuse(name, why);
        }
        std::vector<GENERAL> general(1);
        std::vector<TYPE> types(TYPES);
        if (!in.Read(general.data(), sizeof(GENERAL)) || !in.Read(types.data(), TYPES * sizeof(TYPE)))
            return Refuse(name, "read error");
        generalMap(general.data());
        for (TYPE &t : types)
            typeMap(&t);
        if (!check(general[0], types.data(), why, static_cast<u32>(sizeof(why))))
            return Refuse(name, why);
        memcpy(static_cast<void *>(&generalTable), general.data(), sizeof(GENERAL));
        memcpy(static_cast<void *>(typeTable), types.data(), sizeof(typeTable));
        error[0] = 0;
        return 1;
    }

    // Writes the tables in the file's layout, each record converted to little-endian and
    // back; 1, or 0 without a file or when a write fails.
    static u32 Save(void *file, void (*generalMap)(GENERAL *), void (*typeMap)(TYPE *), GENERAL &generalTable,
                    TYPE (&typeTable)[TYPES]) {
        if (!file)
            return 0;
        u32 ok = Write(file, generalMap, generalTable);
        for (TYPE &t : typeTable)
            ok &= Write(file, typeMap, t);
        return ok;
    }

    // Why the last load refused its file; "" after a successful one.
    static const char *Error() { return error; }

  private:
    inline static char error[160] = "";

    static u32 Refuse(const char *name, const char *reason) {
        snprintf(error, sizeof(error), "%s", reason);
        fprintf(stderr, "%s refused: %s\n", name, error);
        return 0;
    }

    template <class RECORD> static u32 Write(void *file, void (*map)(RECORD *), RECORD &record) {
        map(&record);
        const bool ok =
            QorvanFile::FileWrite(file, &record, sizeof(RECORD)) == static_cast<s32>(sizeof(RECORD));
        map(&record);
        return ok ? 1 : 0;
    }
};
