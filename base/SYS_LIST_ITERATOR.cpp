/*
 * Registers each iterator at the head of its list's chain for its lifetime; the list calls
 * NodeRemoved and ListEmptied, so Next steps from a node still linked or restarts at the head.
 */
#include "base/SYS_LIST_ITERATOR.h"

SYS_LIST_ITERATOR::SYS_LIST_ITERATOR(SYS_LIST *walked) : list(walked), node(nullptr), started(false) {
    nextWalk = list ? list->iterators : nullptr;
    if (list)
        list->iterators = this;
}

SYS_LIST_ITERATOR::~SYS_LIST_ITERATOR() {
    if (!list)
        return;
    // Walking the links by address unlinks the head and any later iterator the same way.
    for (SYS_LIST_ITERATOR **link = &list->iterators; *link; link = &(*link)->nextWalk) {
        if (*link == this) {
            *link = nextWalk;
            break;
        }
    }
}

SYS_LIST_NODE *SYS_LIST_ITERATOR::Next() {
    if (!list)
        return nullptr;
    SYS_LIST_NODE *following = started ? (node ? node->next : nullptr) : list->first;
    // At the end the iterator stays on the last node, so nodes appended later are still found.
    if (following) {
        node = following;
        started = true;
    }
    return following;
}

void SYS_LIST_ITERATOR::NodeRemoved(SYS_LIST_NODE *removed) {
    if (!started || node != removed)
        return;
    node = removed->previous;
    started = node != nullptr;
}

void SYS_LIST_ITERATOR::ListEmptied() {
    node = nullptr;
    started = false;
}
