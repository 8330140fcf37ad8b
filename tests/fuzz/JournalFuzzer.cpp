// SPDX-License-Identifier: MIT
// The journal's reader on any bytes: what it accepts names nothing outside
// the folder, and reads back the same when written again.

#include <algorithm>
#include <string>

#include "FuzzCheck.h"
#include "engine/Journal.h"

namespace {

using namespace yotsubane;

bool Plain(const std::string& name) {
    return name.find_first_of(std::string("/\0", 2)) == std::string::npos && name != "." && name != "..";
}

// A backslash is part of a name outside Windows.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// No part of the place leads up and out of where it starts.
bool NoStepUp(const std::string& place) {
    std::size_t start = 0;
    while (start <= place.size()) {
        const std::size_t end = std::min(place.find_first_of(kSeparators, start), place.size());
        if (place.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TJournalText read = ParseJournal(text);
    FUZZ_CHECK(!(read.journal && !read.problem.empty()), "a journal with a problem");
    if (!read.journal) return 0;
    const TJournal& j = *read.journal;
    for (const auto& temp : j.tempFolders)
        FUZZ_CHECK(temp.size() == 7 && temp.rfind("tmp", 0) == 0, "temporary folder %s", temp.c_str());
    for (const auto& e : j.entries) {
        FUZZ_CHECK(e.name.empty() ? !e.trashed.empty() : Plain(e.name), "name %s", e.name.c_str());
        // Only a file that was in the trash at the start can have been brought back.
        FUZZ_CHECK(!e.broughtBack || (e.InTrashAtStart() && e.broughtBack->size >= 0), "brought back %s",
                   e.name.c_str());
        for (const auto& place : e.trashed)
            FUZZ_CHECK(place.front() == '/' ? place.find("/files/") != std::string::npos
                                            : place.find("\\files\\") != std::string::npos,
                       "trash place %s", place.c_str());
    }
    for (const auto& kept : j.kept)
        FUZZ_CHECK(Plain(kept.name) && kept.file != 0, "kept %s", kept.name.c_str());
    if (j.link)
        for (const auto* place : {&j.link->from, &j.link->to})
            FUZZ_CHECK(NoStepUp(*place), "link place %s", place->c_str());
    // Moves of a group cut off are each a file of the journal's, between
    // places of its folder.
    for (const auto& d : j.doubts)
        FUZZ_CHECK(d.entry < j.entries.size() && NoStepUp(d.from) && NoStepUp(d.to), "group move %s -> %s",
                   d.from.c_str(), d.to.c_str());
    const TJournalText again = ParseJournal(StartBlock(j));
    FUZZ_CHECK(again.journal.has_value(), "a journal written again is refused: %s", again.problem.c_str());
    const TJournal& k = *again.journal;
    FUZZ_CHECK(k.folder == j.folder && k.device == j.device && k.begun == j.begun &&
                   k.tempFolders == j.tempFolders && k.entries.size() == j.entries.size() &&
                   k.kept.size() == j.kept.size(),
               "written again, it reads otherwise");
    for (std::size_t i = 0; i < k.entries.size(); ++i)
        FUZZ_CHECK(k.entries[i].name == j.entries[i].name && k.entries[i].file == j.entries[i].file,
                   "entry %zu reads otherwise", i);
    return 0;
}
