// A walk over a SYS_LIST that survives removal of any node, the current one included:
// the list moves every iterator that stands on a node it removes back to that node's
// predecessor, so the next step continues with the node that followed it. Nodes appended
// during the walk are visited. The list's own cursor is not touched.
//
//   for (SYS_LIST_ITERATOR it(&list); SYS_LIST_NODE *node = it.Next();)
//       ... may remove node (or any other) from the list ...
//
// An iterator lives on the stack for the duration of a walk and must not outlive its list.
#pragma once
#include "base/SYS_LIST.h"

class SYS_LIST_ITERATOR {
  public:
    explicit SYS_LIST_ITERATOR(SYS_LIST *list);
    ~SYS_LIST_ITERATOR();
    SYS_LIST_ITERATOR(const SYS_LIST_ITERATOR &) = delete;
    SYS_LIST_ITERATOR &operator=(const SYS_LIST_ITERATOR &) = delete;

    // The next node, or null at the end.
    SYS_LIST_NODE *Next();

  private:
    friend class SYS_LIST;
    SYS_LIST *list;
    SYS_LIST_NODE *node;         // the node last returned, or the one before it after a removal
    bool started;                // false: the next node is the list's head
    SYS_LIST_ITERATOR *nextWalk; // the list's chain of iterators

    void NodeRemoved(SYS_LIST_NODE *removed);
    void ListEmptied();
};
