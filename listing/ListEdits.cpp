// SPDX-License-Identifier: MIT
#include "ListEdits.h"

#include <algorithm>
#include <numeric>

namespace yotsubane {
namespace {

// The identity edit: order[k] is k and changed stays false, so MoveUp can return it as it is when
// nothing may move.
TListEdit Unchanged(const std::vector<bool>& selected) {
    TListEdit edit;
    edit.order.resize(selected.size());
    std::iota(edit.order.begin(), edit.order.end(), std::size_t{0});
    edit.selected = selected;
    return edit;
}

// Changed when an item moved or its selection differs.
void Finish(TListEdit& edit, const std::vector<bool>& selected) {
    // The old flag is looked up through order, so each item is compared with itself and not with
    // whatever stood at k before.
    for (std::size_t k = 0; k < edit.order.size(); ++k)
        if (edit.order[k] != k || edit.selected[k] != selected[edit.order[k]]) edit.changed = true;
}

} // namespace

TListEdit RemoveSelected(const std::vector<bool>& selected) {
    TListEdit edit;
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (!selected[i]) edit.order.push_back(i);
    edit.selected.assign(edit.order.size(), false);
    // The sizes tell, since removing only the last item leaves every order[k] equal to k: {false,
    // true} gives order {0}.
    edit.changed = edit.order.size() != selected.size();
    return edit;
}

TListEdit MoveUp(const std::vector<bool>& selected) {
    TListEdit edit = Unchanged(selected);
    const std::size_t n = selected.size();
    if (n == 0 || selected[0]) return edit;
    // Each run of selected items swaps places with the unselected item above it.
    for (std::size_t i = 1; i < n;) {
        if (!selected[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && selected[end]) ++end;
        // The rotation touches only i - 1 to end - 1, and the item at end is unselected, so the
        // ranges of two runs never overlap. With items 1 and 2 of four selected, order becomes {1,
        // 2, 0, 3} and places 0 and 1 are selected.
        std::rotate(edit.order.begin() + static_cast<std::ptrdiff_t>(i - 1),
                    edit.order.begin() + static_cast<std::ptrdiff_t>(i),
                    edit.order.begin() + static_cast<std::ptrdiff_t>(end));
        edit.selected[i - 1] = true;
        edit.selected[end - 1] = false;
        i = end;
    }
    Finish(edit, selected);
    return edit;
}

TListEdit MoveDown(const std::vector<bool>& selected) {
    std::vector<bool> mirrored(selected.rbegin(), selected.rend());
    TListEdit up = MoveUp(mirrored);
    const std::size_t n = selected.size();
    TListEdit edit;
    edit.order.resize(n);
    edit.selected.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Both the place and the position stored there count from the other end, so both are
        // mirrored. For {true, false, false}, up.order is {0, 2, 1} and order becomes {1, 0, 2}.
        edit.order[k] = n - 1 - up.order[n - 1 - k];
        edit.selected[k] = up.selected[n - 1 - k];
    }
    edit.changed = up.changed;
    return edit;
}

TListEdit MoveDropped(const std::vector<bool>& selected, std::size_t dropIndex) {
    const std::size_t n = selected.size();
    // Clamped because d bounds the loops and the iterator range below; a larger index drops at the
    // end.
    const std::size_t d = std::min(dropIndex, n);
    TListEdit edit;
    edit.order.reserve(n);
    for (std::size_t i = 0; i < d; ++i)
        if (!selected[i]) edit.order.push_back(i);
    const std::size_t blockStart = edit.order.size();
    for (std::size_t i = 0; i < n; ++i)
        if (selected[i]) edit.order.push_back(i);
    const std::size_t blockEnd = edit.order.size();
    for (std::size_t i = d; i < n; ++i)
        if (!selected[i]) edit.order.push_back(i);
    edit.selected.assign(n, false);
    // A run of selected items that ends just above the drop position never
    // moves; below it only a lone selected item standing at it stays.
    const std::size_t before = static_cast<std::size_t>(
        std::count(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(d), true));
    std::size_t above = 0;
    while (above < d && selected[d - 1 - above]) ++above;
    // The block starts at d minus the selected items before d, so this run keeps its places. For
    // {true, false, true, true, false} and d = 4, order is {1, 0, 2, 3, 4}: places 2 and 3 stay
    // selected, the moved item at 1 does not.
    for (std::size_t k = d - above; k < d; ++k) edit.selected[k] = true;
    if (blockEnd - blockStart - before == 1 && d < n && selected[d]) edit.selected[d] = true;
    Finish(edit, selected);
    return edit;
}

} // namespace yotsubane
