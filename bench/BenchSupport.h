// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks share: where their folders go, a host that asks no one,
// and the options most of them measure.

#include <cstdlib>
#include <string>

#include "engine/RenameHost.h"
#include "engine/RenameSettings.h"

namespace yotsubane::bench {

// The environment variable's value, or `fallback` when it is unset or empty.
inline std::string FromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

// Parents of the work folders: tmpfs and disk.
inline std::string ShmParent() { return FromEnvironment("YOTSUBANE_BENCH_SHM", "/dev/shm"); }
inline std::string DiskParent() { return FromEnvironment("YOTSUBANE_BENCH_DISK", "/tmp"); }

// Shows nothing and refuses every overwrite.
class SilentHost : public TRenameHost {
public:
    void ShowProgress(int) override {}
    TOverwriteAnswer ConfirmOverwrite(const std::string&, const std::string&,
                                      const TOverwriteFate&) override {
        return TOverwriteAnswer::oaNo;
    }
    void ReportFilesLeft(const std::string&) override {}
};

// A six-digit number after each name, and nothing else.
inline TRenameSettings SixDigits() {
    TRenameSettings s = ClearedRenameSettings();
    s.Sequence = true;
    s.NumberLength = 6;
    return s;
}

} // namespace yotsubane::bench
