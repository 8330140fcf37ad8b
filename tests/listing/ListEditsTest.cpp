// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "listing/ListEdits.h"

namespace yotsubane {
namespace {

// Checks the list edits, which see only a selection and answer with an order of old positions and
// a new selection. Each edit is applied to lettered items and printed as text, with selected
// letters in brackets. Fixed examples come first; then random lists compare each move with a walk
// that shifts one item at a time. The walks define the expected behaviour, so a change to what a
// move does has to be made in them too.
struct Item {
    char name;
    bool selected;
};
using Items = std::vector<Item>;

Items Make(const std::string& names, const std::string& chosen) {
    Items items;
    for (const char c : names) items.push_back({c, chosen.find(c) != std::string::npos});
    return items;
}

std::vector<bool> Selection(const Items& items) {
    std::vector<bool> s;
    for (const auto& item : items) s.push_back(item.selected);
    return s;
}

// order[k] is the old position of the item that ends up at k, so an order shorter than the list
// removes items. selected[k] already refers to the new position k.
Items Apply(const Items& items, const TListEdit& edit) {
    Items out;
    for (std::size_t k = 0; k < edit.order.size(); ++k)
        out.push_back({items[edit.order[k]].name, edit.selected[k]});
    return out;
}

std::string Names(const Items& items) {
    std::string s;
    for (const auto& item : items)
        s += item.selected ? std::string{'[', item.name, ']'} : std::string{item.name};
    return s;
}

// The commands as walks that move one item at a time, as the list box does.
Items WalkUp(Items items) {
    auto n = std::count_if(items.begin(), items.end(), [](const Item& i) { return i.selected; });
    if (n == 0) return items;
    // `i` stays put after a selected item. Normally the swap has brought an unselected item there,
    // and the walk goes on. A selected first item can't move, so it is met again until `n` is used
    // up: with A and C selected in ABCD, nothing moves at all.
    for (std::size_t i = 0;;) {
        if (items[i].selected) {
            if (i > 0) std::swap(items[i - 1], items[i]);
            if (--n == 0) break;
        } else if (++i == items.size()) {
            break;
        }
    }
    return items;
}

Items WalkDown(Items items) {
    auto n = std::count_if(items.begin(), items.end(), [](const Item& i) { return i.selected; });
    if (n == 0) return items;
    // Mirrors the upward walk: a selected last item uses up the count and holds everything in
    // place. The index is signed so that stepping below 0 can end the loop.
    for (long i = static_cast<long>(items.size()) - 1;;) {
        const auto at = static_cast<std::size_t>(i);
        if (items[at].selected) {
            if (at + 1 < items.size()) std::swap(items[at], items[at + 1]);
            if (--n == 0) break;
        } else if (--i < 0) {
            break;
        }
    }
    return items;
}

Items WalkDrop(Items items, long d) {
    long a = 0;
    auto r = static_cast<long>(
        std::count_if(items.begin(), items.end(), [](const Item& i) { return i.selected; }));
    for (long i = static_cast<long>(items.size()) - 1; r > 0 && i >= 0;) {
        const auto at = static_cast<std::size_t>(i);
        if (!items[at].selected) {
            --i;
            continue;
        }
        // Items from `d` on are inserted at `d`, those before it at d - 1, d - 2 and so on, which
        // keeps their order. With B and E of ABCDEF dropped at 3, E goes to 3 and B to 2, giving
        // ACBEDF.
        const long target = i >= d ? d : d - 1 - a++;
        --r;
        if (i == target) {
            --i;
            continue;
        }
        // A moved item loses its selection, which also keeps the walk from picking it up again;
        // one already at its target stays selected.
        Item moved{items[at].name, false};
        items.erase(items.begin() + i);
        items.insert(items.begin() + target, moved);
    }
    return items;
}

TEST(ListEdits, TheExamples) {
    struct Case {
        const char* what;
        std::string names, chosen;
        std::function<TListEdit(const std::vector<bool>&)> edit;
        std::string expected;
    };
    const auto up = [](const std::vector<bool>& s) { return MoveUp(s); };
    const auto down = [](const std::vector<bool>& s) { return MoveDown(s); };
    const auto dropAt = [](std::size_t d) {
        return [d](const std::vector<bool>& s) { return MoveDropped(s, d); };
    };
    const Case cases[] = {
        {"up", "ABCD", "BD", up, "[B]A[D]C"},
        {"down with the last selected", "ABCD", "BD", down, "A[B]C[D]"},
        {"down", "ABCD", "AC", down, "B[A]D[C]"},
        {"up with the first selected", "ABC", "AB", up, "[A][B]C"},
        {"down of a top run", "ABC", "AB", down, "C[A][B]"},
        {"drag to the end", "ABCD", "BC", dropAt(4), "ADBC"},
        {"drop on D", "ABCDEF", "BE", dropAt(3), "ACBEDF"},
        {"ends dropped on D", "ABCDEF", "AF", dropAt(3), "BCAFDE"},
        {"drop on a selected item", "ABCDE", "AC", dropAt(2), "BA[C]DE"},
        {"neighbours onto one of them", "ABCD", "BC", dropAt(2), "A[B][C]D"},
        {"neighbours onto the next", "ABCD", "BC", dropAt(3), "A[B][C]D"},
        {"scattered onto the first", "ABCDE", "AC", dropAt(0), "ACBDE"},
        {"remove", "ABCDE", "BD", [](const auto& s) { return RemoveSelected(s); }, "ACE"},
        {"remove nothing", "AB", "", [](const auto& s) { return RemoveSelected(s); }, "AB"},
        {"remove all", "AB", "AB", [](const auto& s) { return RemoveSelected(s); }, ""},
    };
    for (const auto& c : cases) {
        const Items items = Make(c.names, c.chosen);
        EXPECT_EQ(Names(Apply(items, c.edit(Selection(items)))), c.expected) << c.what;
    }
}

// Random selections give the same list as the one-at-a-time walks.
TEST(ListEdits, EqualTheWalksOfSingleMoves) {
    // The fixed seed repeats the same lists on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t n = random() % 12;
        Items items;
        for (std::size_t i = 0; i < n; ++i) items.push_back({static_cast<char>('A' + i), random() % 3 == 0});
        const auto selection = Selection(items);
        ASSERT_EQ(Names(Apply(items, MoveUp(selection))), Names(WalkUp(items))) << Names(items);
        ASSERT_EQ(Names(Apply(items, MoveDown(selection))), Names(WalkDown(items))) << Names(items);
        // Drops are compared only with something selected, which also skips the empty list.
        if (std::none_of(selection.begin(), selection.end(), [](bool b) { return b; })) continue;
        // `d` may equal `n`, a drop after the last item.
        const std::size_t d = random() % (n + 1);
        ASSERT_EQ(Names(Apply(items, MoveDropped(selection, d))),
                  Names(WalkDrop(items, static_cast<long>(d))))
            << Names(items) << " at " << d;
    }
}

} // namespace
} // namespace yotsubane
