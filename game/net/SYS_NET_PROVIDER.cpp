/*
 * Keeps a fixed table of up to MAX_PROVIDERS name and id pairs: AddNewProvider appends a
 * framework-allocated copy of the name with each byte masked to 7 bits, and Destruct frees the
 * first Count names before Clear resets the table.
 */
#include "game/net/SYS_NET_PROVIDER.h"

#include "framework/QorvanMemory.h"
#include "framework/QorvanString.h"

void SYS_NET_PROVIDER::Clear() {
    for (SYS_NET_PROVIDER_ENTRY &e : Entry) {
        e.Name = nullptr;
        e.Id = nullptr;
    }
    Count = 0;
}

void SYS_NET_PROVIDER::Construct() { Clear(); }

void SYS_NET_PROVIDER::Destruct() {
    for (u8 i = 0; i < Count && i < MAX_PROVIDERS; i++)
        QorvanMemory::FreeMemory(Entry[i].Name);
    // Clearing after freeing sets Count to 0, so a later Destruct, such as the destructor's, frees
    // no name twice.
    Clear();
}

u32 SYS_NET_PROVIDER::AddNewProvider(void *id, const char *name) {
    if (Count >= MAX_PROVIDERS)
        return 0;
    const u32 n = QorvanString::StringLength(name);
    char *copy = static_cast<char *>(QorvanMemory::AllocMemory(n + 1));
    if (!copy)
        return 0;
    // Names come from the system in any code page; the menu's fonts know 7 bits.
    for (u32 i = 0; i < n; i++)
        copy[i] = static_cast<char>(static_cast<u8>(name[i]) & 0x7F);
    copy[n] = 0;
    Entry[Count].Name = copy;
    Entry[Count].Id = id;
    Count++;
    return 1;
}
