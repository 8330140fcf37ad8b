// SPDX-License-Identifier: MIT
#pragma once
// A volume where a read-only file refuses a new time, as on Windows, where
// the read-only attribute keeps the time from being written; root on POSIX
// writes it whatever the mode.

#include "platform/ForwardingFileSystem.h"

namespace yotsubane::test {

class ReadOnlyTimeFileSystem : public TForwardingFileSystem {
public:
    explicit ReadOnlyTimeFileSystem(IFileSystem& inner) : TForwardingFileSystem(inner) {}

    bool WriteModifiedTime(const std::string& path, FileTime time) override {
        const auto attributes = Inner().ReadAttributes(path);
        refused_ = attributes && (*attributes & faReadOnly) != 0;
        return !refused_ && Inner().WriteModifiedTime(path, time);
    }
    TFailure LastFailure() const override { return refused_ ? TFailure::ReadOnly : Inner().LastFailure(); }

private:
    bool refused_ = false;
};

} // namespace yotsubane::test
