/*
 * Tests a doubly linked list of numbered nodes that carries its own cursor (`current`), and
 * `SYS_LIST_ITERATOR`, a walker that is separate from that cursor. Each test builds a list through
 * `ListFixture`, changes it through the list's methods, and reads the result back with `Numbers`,
 * which also checks every back link. The table tests pin down where the cursor lands after a
 * removal, since callers iterate with it. The iterator tests remove nodes behind, at and ahead of
 * the walk, nest walks, append and empty the list, and record which nodes get visited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SYS_LIST.h"
#include "base/SYS_LIST_ITERATOR.h"

namespace {
struct ListFixture {
    SYS_LIST list;
    int objects[8];
    ListFixture(std::initializer_list<u32> numbers) {
        list.Clear();
        list.Construct();
        for (u32 n : numbers)
            EXPECT_EQ(list.AddObject(n, &objects[n % 8]), 1u);
    }
    ~ListFixture() { list.Destruct(); }

    // The numbers from head to tail, checking the back links on the way.
    std::vector<u32> Numbers() const {
        std::vector<u32> out;
        const SYS_LIST_NODE *prev = nullptr;
        // The head must have a null `previous`, and every later node must point back at the node
        // visited before it.
        for (const SYS_LIST_NODE *n = list.first; n; n = n->next) {
            EXPECT_EQ(n->previous, prev);
            out.push_back(n->number);
            prev = n;
        }
        return out;
    }
};
} // namespace

TEST(SysList, RemoveAtCursorTable) {
    struct Case {
        const char *name;
        u32 cursorOn; // node the cursor stands on before the removal
        u32 remove;   // node removed (by number)
        std::vector<u32> left;
        u32 cursorAfter; // 0 = no cursor
    };
    // When the removed node is under the cursor, the cursor moves to the next node, or to the
    // previous one if there is no next. When any other node is removed, the cursor stays where it
    // was.
    const Case cases[] = {
        {"last node under cursor -> previous", 3, 3, {1, 2}, 2},
        {"middle node under cursor -> next", 2, 2, {1, 3}, 3},
        {"head under cursor -> next, new head", 1, 1, {2, 3}, 2},
        {"other node removed, cursor stays", 3, 1, {2, 3}, 3},
        {"node before cursor removed", 2, 1, {2, 3}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f({1, 2, 3});
        ASSERT_EQ(f.list.GotoNumber(c.cursorOn), 1u);
        EXPECT_EQ(f.list.RemoveObject(c.remove), 1u);
        EXPECT_EQ(f.Numbers(), c.left);
        EXPECT_EQ(f.list.GetCurrentObjectNumber(), c.cursorAfter);
    }
}

TEST(SysList, RemovingTheOnlyNodeClearsHeadAndCursor) {
    ListFixture f({7});
    f.list.GotoFirst();
    EXPECT_EQ(f.list.RemoveCurrentObject(), 1u);
    EXPECT_EQ(f.list.first, nullptr);
    EXPECT_EQ(f.list.current, nullptr);
    EXPECT_EQ(f.list.RemoveCurrentObject(), 0u);
    EXPECT_EQ(f.list.GetCurrentObjectData(), nullptr);
}

TEST(SysList, CursorIterationWithRemovalVisitsEveryNodeOnce) {
    // The callers' idiom: removing the cursor's node leaves the cursor on the following one.
    ListFixture f({1, 2, 3, 4, 5});
    std::vector<u32> seen;
    for (u32 more = f.list.GotoFirst(); more;) {
        const u32 n = f.list.GetCurrentObjectNumber();
        seen.push_back(n);
        if (n % 2) {
            // This must be read before the removal. When the last node is removed, the cursor
            // falls back to the previous node, which was already seen, so the loop would visit it
            // again. For node 5 the cursor moves to 4 and the loop stops here.
            const bool wasLast = f.list.current->next == nullptr;
            f.list.RemoveCurrentObject();
            more = !wasLast && f.list.current;
        } else {
            more = f.list.GotoNext();
        }
    }
    EXPECT_EQ(seen, (std::vector<u32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(f.Numbers(), (std::vector<u32>{2, 4}));
}

TEST(SysList, NavigationAndLookups) {
    ListFixture f({4, 5, 4});
    // Two nodes with the same number: look-ups and removal act on the first.
    EXPECT_EQ(f.list.GetObjectData(4), &f.objects[4]);
    f.list.GotoLast();
    EXPECT_EQ(f.list.SetCurrentObjectData(&f.objects[7]), 1u);
    EXPECT_EQ(f.list.RemoveObject(4u), 1u);
    EXPECT_EQ(f.Numbers(), (std::vector<u32>{5, 4}));
    // The surviving 4 holds `objects[7]`, which shows the removal took the head's 4 and not the
    // last one.
    EXPECT_EQ(f.list.GetObjectData(4), &f.objects[7]);

    EXPECT_EQ(f.list.GotoNext(), 0u); // on the last node: stays
    EXPECT_EQ(f.list.GetCurrentObjectNumber(), 4u);
    EXPECT_EQ(f.list.GotoPrevious(), 1u);
    EXPECT_EQ(f.list.GotoPrevious(), 0u);
    EXPECT_EQ(f.list.GetCurrentObjectNumber(), 5u);

    EXPECT_EQ(f.list.GotoNumber(99), 0u); // not found: cursor on the last node
    EXPECT_EQ(f.list.GetCurrentObjectNumber(), 4u);
    EXPECT_EQ(f.list.RemoveObject(99u), 0u);
    EXPECT_EQ(f.list.RemoveObject((void *)&f.objects[6]), 0u);
    // With both a number and a data pointer, both must match. Node 5 holds `objects[5]`, so this
    // call finds nothing.
    EXPECT_EQ(f.list.RemoveObject(5u, &f.objects[7]), 0u);
    EXPECT_EQ(f.list.RemoveObject(5u, &f.objects[5]), 1u);
    EXPECT_EQ(f.list.RemoveObject((void *)&f.objects[7]), 1u);
    EXPECT_EQ(f.list.first, nullptr);

    // A list only cleared, never constructed, must answer 0 or null from every call.
    SYS_LIST empty;
    empty.Clear();
    EXPECT_EQ(empty.GotoFirst(), 0u);
    EXPECT_EQ(empty.GotoLast(), 0u);
    EXPECT_EQ(empty.GotoNext(), 0u);
    EXPECT_EQ(empty.GotoNumber(1), 0u);
    EXPECT_EQ(empty.current, nullptr);
    EXPECT_EQ(empty.SetCurrentObjectData(nullptr), 0u);
    EXPECT_EQ(empty.GetObjectData(1), nullptr);
}

TEST(SysListIterator, SurvivesRemovalOfAnyNodeDuringTheWalk) {
    struct Case {
        const char *name;
        u32 at;     // when the walk reaches this node...
        u32 remove; // ...this node is removed
        std::vector<u32> visited;
    };
    // Removing the node right after the walk's position makes the walk skip it. Removing the
    // current node or an earlier one leaves the rest of the walk unchanged.
    const Case cases[] = {
        {"current head", 1, 1, {1, 2, 3, 4}},    {"current middle", 2, 2, {1, 2, 3, 4}},
        {"current last", 4, 4, {1, 2, 3, 4}},    {"the next node", 2, 3, {1, 2, 4}},
        {"an earlier node", 3, 1, {1, 2, 3, 4}}, {"the last node from the head", 1, 4, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f({1, 2, 3, 4});
        f.list.GotoNumber(2); // the cursor is someone else's and must not be disturbed
        std::vector<u32> visited;
        // `Next` returns null when the walk is done, which ends the loop.
        for (SYS_LIST_ITERATOR it(&f.list); SYS_LIST_NODE *n = it.Next();) {
            visited.push_back(n->number);
            if (n->number == c.at)
                f.list.RemoveObject(c.remove);
        }
        EXPECT_EQ(visited, c.visited);
    }
}

TEST(SysListIterator, NestedWalksAppendsAndEmptying) {
    ListFixture f({1, 2, 3});
    std::vector<u32> outer;
    for (SYS_LIST_ITERATOR a(&f.list); SYS_LIST_NODE *n = a.Next();) {
        const u32 number = n->number;
        outer.push_back(number);
        // An inner walk removes the node the outer walk stands on.
        for (SYS_LIST_ITERATOR b(&f.list); SYS_LIST_NODE *m = b.Next();)
            if (m->number == 1 && number == 1)
                f.list.RemoveObject(1u);
        // Number 3 comes up only once, so 9 is appended a single time. The walk then reaches it,
        // as `outer` shows.
        if (number == 3 && outer.size() < 4)
            f.list.AddObject(9, nullptr); // appended during the walk: still visited
    }
    EXPECT_EQ(outer, (std::vector<u32>{1, 2, 3, 9}));

    // Emptying the list mid-walk ends the walk.
    std::vector<u32> seen;
    for (SYS_LIST_ITERATOR it(&f.list); SYS_LIST_NODE *n = it.Next();) {
        seen.push_back(n->number);
        // Node 1 was removed earlier, so the walk starts at 2 and clears the list {2, 3, 9} on its
        // first step.
        f.list.RemoveAllObjects();
    }
    EXPECT_EQ(seen, (std::vector<u32>{2}));
    EXPECT_EQ(f.list.first, nullptr);
}
