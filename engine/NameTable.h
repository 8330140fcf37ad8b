// SPDX-License-Identifier: MIT
#pragma once
// Names of one folder with what stands under each: by exact bytes and, where
// the volume folds case, by folded bytes (ASCII letters; on Windows every
// name with other letters as the volume folds it). Open addressing over indexes
// into one list of entries, with part of the hash kept in each slot, so that
// a lookup that meets nothing touches one slot and no name. Keys view strings
// that must outlive the table. A table of a million names takes about 24 MB:
// 16 bytes an entry and two to four slots of 4 bytes; one over a list held
// elsewhere keeps its slots alone.

#include <cstdint>
#include <string_view>
#include <vector>

namespace yotsubane {

class TNameTable {
public:
    enum class Kind : std::uint8_t { File, Folder, BatchName };

    // A name with its hashes, made once for a lookup and the add after it.
    // Tables with the same `foldsCase` take each other's keys, and one that
    // does not fold case takes those of one that does.
    struct Key {
        std::string_view name;
        std::uint64_t exact = 0;
        std::uint64_t folded = 0;
    };

    struct Hit {
        bool found = false;
        Kind kind = Kind::File;
        bool byCaseOnly = false;
        std::uint32_t value = 0; // what the name was added with
    };

    TNameTable(bool foldsCase, std::size_t expected);

    // A table of files of `names` (a vector of strings or views, or a
    // TNameList), which must outlive it and stay as it is: each name goes in
    // by AddNew as a File whose value is its index in `names`. No entry is
    // kept, the name being read from the list; Add and RemoveFile are refused.
    template <typename List> static TNameTable Over(const List& names, bool foldsCase) {
        TNameTable table(foldsCase, 0);
        table.SizeSlots(SlotsFor(names.size()));
        table.list_ = &names;
        table.nameAt_ = [](const void* list, std::size_t i) -> std::string_view {
            return (*static_cast<const List*>(list))[i];
        };
        return table;
    }

    Key KeyOf(std::string_view name) const;
    // A name added again takes the new kind and value.
    void Add(const Key& key, Kind kind, std::uint32_t value = 0);
    // For a name known not to be there: no lookup first.
    void AddNew(const Key& key, Kind kind, std::uint32_t value = 0);
    // True when `key` was there as a file; it is then gone in either form.
    bool RemoveFile(const Key& key);
    // An exact match first; else, where case folds, a name that differs only in case.
    Hit Find(const Key& key) const;

    // Asks for the slot of `key` ahead of the lookup, hiding a cache miss.
    void Prefetch(const Key& key) const;

    bool FoldsCase() const { return foldsCase_; }
    // The same names without the room of removed ones.
    TNameTable Compacted() const;

private:
    // The name's view with its kind and state packed beside its length.
    struct Entry {
        const char* data;
        static constexpr std::uint32_t kSizeMask = (1u << 29) - 1; // names are far shorter
        static constexpr std::uint32_t kKindMask = 3;
        std::uint32_t size : 29;
        std::uint32_t kind : 2;
        std::uint32_t live : 1;
        std::uint32_t value;
        std::string_view Name() const { return {data, size}; }
    };
    // The entry's index + 1 in the low bits (0: free), the top bits of the
    // hash above them: a table of 2^k slots keeps 32 - k bits of it. Over a
    // list, the index is the name's in the list.
    using Slot = std::uint32_t;
    using NameAt = std::string_view (*)(const void* list, std::size_t i);

    static std::size_t SlotsFor(std::size_t expected);
    bool OverList() const { return nameAt_ != nullptr; }
    std::string_view NameOf(std::size_t i) const { return nameAt_ ? nameAt_(list_, i) : entries_[i].Name(); }
    bool Live(std::size_t i) const { return nameAt_ || entries_[i].live; }
    Hit HitOf(std::size_t i, bool byCaseOnly) const;
    // Where case folds, one chain by the folded hash holds every name: a
    // name's exact form lies on the chain of its folded form.
    std::uint64_t HashOf(const Key& key) const { return foldsCase_ ? key.folded : key.exact; }
    Slot TagOf(std::uint64_t hash) const { return static_cast<Slot>(hash >> 32) & ~entryMask_; }
    // Calls `visit(index)` for each live entry on the chain of `hash` whose
    // tag matches, until it returns true; that index, or -1.
    template <typename Visit> std::int64_t Walk(std::uint64_t hash, Visit visit) const;
    // The live entry of exactly this name, or -1.
    std::int64_t FindExact(const Key& key) const;
    void Insert(std::uint64_t hash, std::size_t index);
    void SizeSlots(std::size_t count);
    void Grow();

    bool foldsCase_;
    std::size_t live_ = 0;
    Slot entryMask_ = 0;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    const void* list_ = nullptr; // the list a table over one reads its names from
    NameAt nameAt_ = nullptr;
};

// Equal when ASCII letters are taken without regard to case; on Windows also
// when the volume folds the names to one.
bool EqualFolded(std::string_view a, std::string_view b);

} // namespace yotsubane
