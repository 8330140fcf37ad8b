// SPDX-License-Identifier: MIT
#include "FolderState.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "support/TempDir.h"

namespace yotsubane::crash {
namespace {

// Takes flat snapshots of a folder and puts into words how two of them differ. ReadFolder makes an
// EntryState of each listed name, Differences compares two such maps, and Change and Summary word
// what it finds. ReadEntry looks with lstat, so a link to a folder is not taken for a folder, and
// throws when the entry cannot be examined. A subfolder is kept as its names alone: its time and
// mode stay 0, and what its files hold is not compared.
EntryState ReadEntry(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
    EntryState entry;
    entry.folder = S_ISDIR(st.st_mode);
    if (entry.folder) {
        for (const auto& name : test::ListNames(path)) entry.content += name + "\n";
        return entry;
    }
    entry.content = test::ReadFile(path);
    entry.seconds = st.st_mtim.tv_sec;
    entry.nanoseconds = st.st_mtim.tv_nsec;
    entry.mode = st.st_mode & 07777;
    return entry;
}

// Always four digits, the highest for the set-id and sticky bits: mode 0644 gives shifts 9, 6, 3
// and 0 the digits 0, 6, 4 and 4.
std::string Octal(unsigned mode) {
    std::string text;
    for (int shift = 9; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
    return text;
}

// Seconds and nine digits of nanoseconds.
std::string Time(const EntryState& e) {
    // Without the zeros 5000000 ns would read as .5000000, half a second; two zeros in front make
    // it .005000000. The value must be below one second, or the count of zeros would wrap.
    std::string fraction = std::to_string(e.nanoseconds);
    return std::to_string(e.seconds) + "." + std::string(9 - fraction.size(), '0') + fraction;
}

std::string Summary(const EntryState& e) {
    if (e.folder) {
        const auto entries = std::count(e.content.begin(), e.content.end(), '\n');
        return "a folder of " + std::to_string(entries) + " entries";
    }
    return std::to_string(e.content.size()) + " bytes, mtime " + Time(e) + ", mode " + Octal(e.mode);
}

// Names only the first kind of difference, in the order content, time, mode. It is called for
// unequal entries alone, so once the others match the mode must be what differs.
std::string Change(const std::string& name, const EntryState& expected, const EntryState& found) {
    if (expected.folder != found.folder || expected.content != found.content)
        return name + ": other content (" + Summary(found) + " instead of " + Summary(expected) + ")";
    if (expected.seconds != found.seconds || expected.nanoseconds != found.nanoseconds)
        return name + ": mtime " + Time(found) + " instead of " + Time(expected);
    return name + ": mode " + Octal(found.mode) + " instead of " + Octal(expected.mode);
}

} // namespace

// Folders under it too, their entries as "sub/name": a tree's batch is
// checked file by file.
FolderState ReadFolder(const std::string& folder) {
    FolderState state;
    for (const auto& name : test::ListNames(folder)) {
        EntryState entry = ReadEntry(folder + "/" + name);
        if (entry.folder)
            for (auto& [inner, state_] : ReadFolder(folder + "/" + name))
                state[name + "/" + inner] = std::move(state_);
        state[name] = std::move(entry);
    }
    return state;
}

std::set<std::string> ReadTrash(const std::string& trash) {
    std::set<std::string> entries;
    for (const char* part : {"files", "info"}) {
        const std::string folder = trash + "/" + part;
        struct stat st {};
        // A part that is not there adds nothing, so a trash not made yet reads as empty instead of
        // failing.
        if (lstat(folder.c_str(), &st) != 0) continue;
        for (const auto& name : test::ListNames(folder)) entries.insert(std::string(part) + "/" + name);
    }
    return entries;
}

std::vector<std::string> Differences(const FolderState& expected, const FolderState& found) {
    std::vector<std::string> lines;
    for (const auto& [name, entry] : expected) {
        const auto there = found.find(name);
        if (there == found.end())
            lines.push_back(name + ": missing");
        else if (!(there->second == entry))
            lines.push_back(Change(name, entry, there->second));
    }
    // The first pass cannot see names that only the found folder has, so they get a pass of their
    // own.
    for (const auto& [name, entry] : found)
        if (!expected.count(name)) lines.push_back(name + ": unexpected, " + Summary(entry));
    return lines;
}

std::multiset<std::string> TrashedContents(const std::string& trash) {
    std::multiset<std::string> contents;
    const std::string files = trash + "/files";
    struct stat st {};
    if (lstat(files.c_str(), &st) != 0) return contents;
    for (const auto& [name, entry] : ReadFolder(files)) contents.insert(entry.content);
    return contents;
}

std::vector<std::string> UnpairedTrash(const std::set<std::string>& entries) {
    constexpr std::string_view kFiles = "files/";
    constexpr std::string_view kInfo = "info/";
    constexpr std::string_view kInfoEnd = ".trashinfo";
    std::vector<std::string> unpaired;
    for (const auto& entry : entries) {
        const std::string_view e = entry;
        std::string other;
        if (e.substr(0, kFiles.size()) == kFiles)
            other = std::string(kInfo) + std::string(e.substr(kFiles.size())) + std::string(kInfoEnd);
        else if (e.size() > kInfo.size() + kInfoEnd.size() &&
                 e.substr(e.size() - kInfoEnd.size()) == kInfoEnd)
            other = std::string(kFiles) +
                    std::string(e.substr(kInfo.size(), e.size() - kInfo.size() - kInfoEnd.size()));
        if (other.empty() || !entries.count(other)) unpaired.push_back(entry);
    }
    return unpaired;
}

int LostFiles(const FolderState& expected, const std::string& folder, const std::string& trash) {
    std::set<std::string> contents;
    const auto gather = [&](const std::string& path) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        for (const auto& [name, entry] : ReadFolder(path))
            if (!entry.folder) contents.insert(entry.content);
    };
    gather(folder);
    for (const auto& name : TemporaryFolders(ReadFolder(folder))) gather(folder + "/" + name);
    gather(trash + "/files");
    int lost = 0;
    for (const auto& [name, entry] : expected) lost += !entry.folder && !contents.count(entry.content);
    return lost;
}

std::vector<std::string> TemporaryFolders(const FolderState& state) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : state) {
        // The length is checked first, which keeps begin() + 3 within the name. tmp0042 passes;
        // tmp42 and tmp00421 do not.
        const bool numbered = name.size() == 7 && name.rfind("tmp", 0) == 0 &&
                              std::all_of(name.begin() + 3, name.end(), [](char c) {
                                  // isdigit is undefined for negative values, which a plain char
                                  // can hold in a name that is not ASCII.
                                  return std::isdigit(static_cast<unsigned char>(c)) != 0;
                              });
        if (entry.folder && numbered) names.push_back(name);
    }
    return names;
}

} // namespace yotsubane::crash
