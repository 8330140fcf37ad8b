// SPDX-License-Identifier: MIT
#pragma once
// Names in one buffer, so that a plan of a large folder is a few allocations
// however many files it holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yotsubane {

class TNameList {
public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(names_).substr(begin, ends_[i] - begin);
    }

    void Reserve(std::size_t count, std::size_t bytes) {
        names_.reserve(bytes);
        ends_.reserve(count);
    }
    void Append(std::string_view name) {
        names_.append(name);
        ends_.push_back(names_.size());
    }
    void clear() {
        names_.clear();
        ends_.clear();
    }

private:
    std::string names_;
    std::vector<std::size_t> ends_;
};

} // namespace yotsubane
