// How every record that goes to disk or to a peer is declared.
//
//   QOR_STORED_BEGIN
//   struct L_SOMETHING_STORED {
//       u16 Index;
//       QorPtr32 Owner;        // a pointer in the 32-bit layout: written 0, ignored on read
//       ...
//   };
//   QOR_STORED_END
//   QOR_STORED_SIZE(L_SOMETHING_STORED, 6);
//   QOR_STORED_OFFSET(L_SOMETHING_STORED, Owner, 2);   // where a field's place is part of a format
//
// Stored records are plain data: fixed-width integers and byte arrays, no native pointers,
// no virtual functions, no STL members. They are packed and little-endian; byte order is
// converted in one place per record type (its byte-order map). The live pointer that a
// 32-bit field stood for lives outside the stored form.
#pragma once
#include <cstddef>
#include <type_traits>

#include "framework/QorTypes.h"

#define QOR_STORED_BEGIN _Pragma("pack(push, 1)")
#define QOR_STORED_END _Pragma("pack(pop)")

// A pointer field of the 32-bit layout. Always 0 on disk and on the wire.
typedef u32 QorPtr32;

#define QOR_STORED_SIZE(T, n)                                                                                \
    static_assert(sizeof(T) == (n), #T " must keep its stored size of " #n " bytes");                        \
    static_assert(std::is_trivially_copyable<T>::value, #T " must be plain data");                           \
    static_assert(std::is_standard_layout<T>::value, #T " must have a standard layout")

#define QOR_STORED_OFFSET(T, field, n)                                                                       \
    static_assert(offsetof(T, field) == (n), #T "::" #field " must stay at byte " #n)
