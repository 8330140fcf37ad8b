// SPDX-License-Identifier: MIT
#pragma once
// Dates taken answered from a table by file name, in place of the photo
// metadata, for tests of the date readings and the order by them.

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "listing/DateReader.h"

namespace yotsubane::test {

inline std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline TPhotoDate Taken(LocalDateTime local, std::optional<int> offsetMinutes = std::nullopt,
                        std::int32_t nanoseconds = 0) {
    return TPhotoDate{local, nanoseconds, offsetMinutes};
}

using TTakenTable = std::map<std::string, TPhotoDate>;

// Answers from `table`, counting its calls into `calls` when given. The
// table must outlive the reader.
inline TPhotoDateReader ReaderOf(const TTakenTable& table, std::atomic<int>* calls = nullptr) {
    return [&table, calls](const std::string& path) -> std::optional<TPhotoDate> {
        if (calls) ++*calls;
        const auto found = table.find(FileNameOf(path));
        if (found == table.end()) return std::nullopt;
        return found->second;
    };
}

} // namespace yotsubane::test
