// SPDX-License-Identifier: MIT
#pragma once
// The list commands that reorder or thin out the items before a batch, as
// pure functions of the selection: each gives the new order in one pass.

#include <cstddef>
#include <vector>

namespace yotsubane {

// The items after an edit: order[k] is the old position of the item now at
// k; selected[k] whether it is selected afterwards.
struct TListEdit {
    std::vector<std::size_t> order;
    std::vector<bool> selected;
    // False when nothing moved or went.
    bool changed = false;
};

// The unselected items, in their order.
TListEdit RemoveSelected(const std::vector<bool>& selected);
// Every selected item one place up: the unselected item above each run of
// selected items goes below it. Nothing moves when the first item is selected.
TListEdit MoveUp(const std::vector<bool>& selected);
// The mirror image of MoveUp; nothing moves when the last item is selected.
TListEdit MoveDown(const std::vector<bool>& selected);
// The selected items as one block, in their order, before the item at
// `dropIndex` (at the end for the item count). An item that had to move ends
// up unselected; one that already stood where the block needs it stays selected.
TListEdit MoveDropped(const std::vector<bool>& selected, std::size_t dropIndex);

} // namespace yotsubane
