// SPDX-License-Identifier: MIT
#pragma once
// A trash that takes nothing: a volume without one, or one that is full.

#include <optional>
#include <string>

#include "platform/Trash.h"

namespace yotsubane::test {

class RefusingTrash : public ITrash {
public:
    std::optional<TTrashSlot> Reserve(const std::string&) override { return std::nullopt; }
    bool Commit(const TTrashSlot&, const std::string&) override { return false; }
    void Release(const TTrashSlot&) override {}
    bool Restore(const std::string&, const std::string&) override { return false; }
    void Forget(const std::string&) override {}
};

} // namespace yotsubane::test
