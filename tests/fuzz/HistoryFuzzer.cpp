// SPDX-License-Identifier: MIT
// The history's reader on any bytes: what it accepts names only plain journal
// files beside it, reads back the same when written again, and taking in its
// pending run never drops a journal the history still needs nor leaves a
// history the next run would refuse.

#include <set>
#include <string>

#include "FuzzCheck.h"
#include "engine/History.h"

namespace {

using namespace yotsubane;

bool PlainLog(const std::string& name) {
    return name.size() > 4 && name.ends_with(".log") && name.front() != '.' &&
           name.find_first_of("/\\:") == std::string::npos;
}

std::set<std::string> FilesOf(const THistory& h) {
    std::set<std::string> files;
    for (const auto& e : h.entries) {
        files.insert(e.journal);
        if (!e.redo.empty()) files.insert(e.redo);
    }
    if (!h.atJournal.empty()) files.insert(h.atJournal);
    if (h.pending) files.insert(h.pending->file);
    return files;
}

void CheckNames(const THistory& h) {
    for (const auto& name : FilesOf(h)) FUZZ_CHECK(PlainLog(name), "file %s", name.c_str());
}

void CheckWrittenAgain(const THistory& h, const char* when) {
    const THistoryText again = ParseHistory(HistoryText(h));
    FUZZ_CHECK(again.history.has_value(), "%s, the history written again is refused: %s", when,
               again.problem.c_str());
    FUZZ_CHECK(HistoryText(*again.history) == HistoryText(h), "%s, written again it reads otherwise", when);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose how many files the pending run changed and
    // the limit; the rest is the file.
    if (size < 2) return 0;
    const int changed = data[0] % 4;
    const int limit = data[1] % 5;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const THistoryText read = ParseHistory(text);
    FUZZ_CHECK(!(read.history && !read.problem.empty()), "a history with a problem");
    if (!read.history) return 0;
    THistory h = *read.history;
    CheckNames(h);
    CheckWrittenAgain(h, "read");

    const std::set<std::string> before = FilesOf(h);
    const std::vector<std::string> unused = TakeIn(h, changed, limit);
    const std::set<std::string> kept = FilesOf(h);
    for (const auto& name : unused) {
        if (name.empty()) continue; // no file, and none removed
        FUZZ_CHECK(before.contains(name), "taken in, it drops %s, which it never named", name.c_str());
        FUZZ_CHECK(!kept.contains(name), "taken in, it drops %s, which it still needs", name.c_str());
    }
    CheckNames(h);
    CheckWrittenAgain(h, "taken in");
    return 0;
}
