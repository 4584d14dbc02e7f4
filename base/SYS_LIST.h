// Doubly linked list of (number, data) pairs with one built-in cursor. The number is a key
// of the caller's (a command id, a user id, a line id); the data is the caller's object,
// which the list never frees. Lists hold tens of entries: appending walks from the head.
//
// Iteration with the cursor: GotoFirst, then read the cursor and GotoNext until it returns
// 0; removing the cursor's node leaves the cursor on the following node. Code that may
// remove nodes while it walks uses a SYS_LIST_ITERATOR, which the list keeps valid.
#pragma once
#include "framework/QorTypes.h"

class SYS_LIST_ITERATOR;

struct SYS_LIST_NODE {
    SYS_LIST_NODE *next;
    SYS_LIST_NODE *previous;
    u32 number;
    void *data;
};

class SYS_LIST {
  public:
    SYS_LIST_NODE *first;   // head, null when empty
    SYS_LIST_NODE *current; // the cursor, null when not set

    void Clear();
    void Construct();
    void Destruct();

    // Appends at the tail; the cursor does not move. 0 when no node can be allocated.
    u32 AddObject(u32 number, void *data);
    void RemoveAllObjects();
    // Unlink and free the first node that matches; 1, or 0 when none does.
    u32 RemoveObject(u32 number);
    u32 RemoveObject(void *data);
    u32 RemoveObject(u32 number, void *data);
    // Removes the first node whose number and data equal the cursor node's.
    u32 RemoveCurrentObject();

    u32 GotoFirst();
    u32 GotoLast();
    u32 GotoNext();
    u32 GotoPrevious();
    // From the head to the first node with that number; on failure the cursor ends on the
    // last node (null for an empty list).
    u32 GotoNumber(u32 number);
    u32 GetCurrentObjectNumber() const;
    void *GetCurrentObjectData() const;
    u32 SetCurrentObjectData(void *data);
    void *GetObjectData(u32 number) const;

  private:
    friend class SYS_LIST_ITERATOR;
    SYS_LIST_ITERATOR *iterators; // walks in progress over this list

    void RemoveNode(SYS_LIST_NODE *node);
};
