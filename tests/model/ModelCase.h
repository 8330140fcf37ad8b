// SPDX-License-Identifier: MIT
#pragma once
// One random batch: the folder it starts with, the list, the options, the
// host's answers and the faults, all drawn from one seed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FaultPlan.h"
#include "engine/RenameHost.h"
#include "engine/RenameSettings.h"
#include "platform/FileTime.h"

namespace yotsubane::test {

// One entry of a folder tree, by its path relative to the batch's folder.
// Folders carry no content; their time and mode are not compared.
struct Item {
    bool folder = false;
    std::string content;
    bool readOnly = false;
    FileTime modified;
    bool operator==(const Item&) const = default;
};
using Tree = std::map<std::string, Item>;

// A top-level entry of the folder; a folder holds one file "f".
struct StartEntry {
    std::string name;
    bool folder = false;
    bool readOnly = false;
    FileTime modified;
    std::string content; // of the file, or of the folder's "f"
};

struct ModelCase {
    std::uint64_t seed = 0;
    std::vector<StartEntry> entries;
    std::vector<std::string> list;
    TRenameSettings settings;
    std::vector<TOverwriteAnswer> answers; // in turn, then `fallback`
    TOverwriteAnswer fallback = TOverwriteAnswer::oaNo;
    FaultPlan faults;
    int throwAtProgress = -1; // the host throws at this ShowProgress call
    int throwAtQuestion = -1; // or at this ConfirmOverwrite call
    bool unwritable = false;  // the folder refuses new and removed entries
    bool noExchange = false;  // the file system cannot exchange two names
};

ModelCase MakeCase(std::uint64_t seed);
Tree StartTree(const ModelCase& c);

// What a batch leaves and what it told its host; paths relative to the folder.
struct Outcome {
    enum class End { True, False, Threw } end = End::True;
    Tree tree;
    std::vector<int> progress;
    std::vector<std::pair<std::string, std::string>> questions;
    std::vector<TOverwriteAnswer> answersGiven;
    std::vector<std::string> filesLeft;
    struct Finished {
        std::string listed;
        std::string newName;
        TFileOutcome outcome;
        bool operator==(const Finished&) const = default;
    };
    std::vector<Finished> finished;
    std::vector<FaultEvent> faults; // sorted
    std::size_t groups = 0;         // chains and cycles planned (the reference's count, not compared)
};

std::string Printable(const std::string& text);
std::string Describe(const ModelCase& c);
std::string Describe(const Outcome& o);

} // namespace yotsubane::test
