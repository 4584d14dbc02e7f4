/*
 * Keeps a doubly linked chain of QorvanMemory nodes with one cursor and a chain of live iterators.
 * Each removal goes through RemoveNode or RemoveAllObjects, which tell every registered iterator
 * and move the cursor, so neither is left on a freed node. Searches, appends and GotoLast walk
 * from the head.
 */
#include "base/SYS_LIST.h"

#include "base/SYS_LIST_ITERATOR.h"
#include "framework/QorvanMemory.h"

// Forgets the nodes and the iterator chain without freeing anything; Destruct frees the nodes
// first and then calls this.
void SYS_LIST::Clear() {
    first = nullptr;
    current = nullptr;
    iterators = nullptr;
}

void SYS_LIST::Construct() {
    first = nullptr;
    current = nullptr;
    iterators = nullptr;
}

void SYS_LIST::Destruct() {
    RemoveAllObjects();
    Clear();
}

u32 SYS_LIST::AddObject(u32 number, void *data) {
    SYS_LIST_NODE *node = (SYS_LIST_NODE *)QorvanMemory::AllocMemory(sizeof(SYS_LIST_NODE));
    if (!node)
        return 0;
    // Both links are nulled before the node is hooked in, so an appended node is the tail and a
    // first node is a head with no previous.
    node->next = nullptr;
    node->previous = nullptr;
    node->number = number;
    node->data = data;
    if (!first) {
        first = node;
        return 1;
    }
    SYS_LIST_NODE *last = first;
    while (last->next)
        last = last->next;
    last->next = node;
    node->previous = last;
    return 1;
}

void SYS_LIST::RemoveAllObjects() {
    SYS_LIST_NODE *node = first;
    while (node) {
        SYS_LIST_NODE *next = node->next;
        // Only the node is freed; the data it points to stays with the caller.
        QorvanMemory::FreeMemory(node);
        node = next;
    }
    first = nullptr;
    current = nullptr;
    // Each iterator restarts, so its next Next returns whatever head the list has by then.
    for (SYS_LIST_ITERATOR *it = iterators; it; it = it->nextWalk)
        it->ListEmptied();
}

void SYS_LIST::RemoveNode(SYS_LIST_NODE *node) {
    // Iterators are told before the unlink, while node->previous is still intact. Example: A, B, C
    // with an iterator and the cursor on B; removing B puts the iterator on A, so its next step
    // yields C, and the cursor moves to C.
    for (SYS_LIST_ITERATOR *it = iterators; it; it = it->nextWalk)
        it->NodeRemoved(node);
    if (node->previous)
        node->previous->next = node->next;
    if (node->next)
        node->next->previous = node->previous;
    if (first == node)
        first = node->next;
    if (current == node)
        current = node->next ? node->next : node->previous;
    QorvanMemory::FreeMemory(node);
}

u32 SYS_LIST::RemoveObject(u32 number) {
    for (SYS_LIST_NODE *node = first; node; node = node->next) {
        if (node->number == number) {
            RemoveNode(node);
            return 1;
        }
    }
    return 0;
}

u32 SYS_LIST::RemoveObject(void *data) {
    for (SYS_LIST_NODE *node = first; node; node = node->next) {
        if (node->data == data) {
            RemoveNode(node);
            return 1;
        }
    }
    return 0;
}

u32 SYS_LIST::RemoveObject(u32 number, void *data) {
    for (SYS_LIST_NODE *node = first; node; node = node->next) {
        if (node->number == number && node->data == data) {
            RemoveNode(node);
            return 1;
        }
    }
    return 0;
}

u32 SYS_LIST::RemoveCurrentObject() {
    if (!current)
        return 0;
    // The node is looked up again from the head by the cursor node's number and data pair.
    return RemoveObject(current->number, current->data);
}

u32 SYS_LIST::GotoFirst() {
    current = first;
    return first != nullptr;
}

u32 SYS_LIST::GotoLast() {
    if (!first)
        return 0;
    SYS_LIST_NODE *node = first;
    while (node->next)
        node = node->next;
    current = node;
    return 1;
}

u32 SYS_LIST::GotoNext() {
    if (!current || !current->next)
        return 0;
    current = current->next;
    return 1;
}

u32 SYS_LIST::GotoPrevious() {
    if (!current || !current->previous)
        return 0;
    current = current->previous;
    return 1;
}

u32 SYS_LIST::GotoNumber(u32 number) {
    current = first;
    while (current) {
        if (current->number == number)
            return 1;
        if (!current->next)
            return 0;
        current = current->next;
    }
    return 0;
}

u32 SYS_LIST::GetCurrentObjectNumber() const { return current ? current->number : 0; }

void *SYS_LIST::GetCurrentObjectData() const { return current ? current->data : nullptr; }

u32 SYS_LIST::SetCurrentObjectData(void *data) {
    if (!current)
        return 0;
    current->data = data;
    return 1;
}

void *SYS_LIST::GetObjectData(u32 number) const {
    for (SYS_LIST_NODE *node = first; node; node = node->next)
        if (node->number == number)
            return node->data;
    return nullptr;
}
