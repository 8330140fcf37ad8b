// SPDX-License-Identifier: MIT
#pragma once
// New names given by hand: typed in the window, edited in an editor or read
// from a list of pairs. Each stands for one listed file, by its place in the
// list, in place of what the options would make of that file; the plan then
// judges it as it judges every other new name (the volume's rules, conflicts,
// chains and cycles), and the batch, journal and undo take it as they take
// those.

#include <cstddef>
#include <map>
#include <string>

#include "RenameSettings.h"

namespace yotsubane {

class TGivenNames {
public:
    using Map = std::map<std::size_t, std::string>;

    // File `file` of the list takes `name`, replacing one given before.
    void Set(std::size_t file, std::string name) { names_[file] = std::move(name); }
    void Erase(std::size_t file) { names_.erase(file); }
    void clear() { names_.clear(); }

    // The name given to file `file`, or null.
    const std::string* Find(std::size_t file) const {
        const auto found = names_.find(file);
        return found == names_.end() ? nullptr : &found->second;
    }
    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    // In list order.
    Map::const_iterator begin() const { return names_.begin(); }
    Map::const_iterator end() const { return names_.end(); }

    bool operator==(const TGivenNames&) const = default;

private:
    Map names_;
};

// Whether a batch with these options and names changes any name: a name
// given by hand does even when no option would.
inline bool NamesChange(const TRenameSettings& settings, const TGivenNames* given) {
    return NamesChange(settings) || (given && !given->empty());
}

} // namespace yotsubane
