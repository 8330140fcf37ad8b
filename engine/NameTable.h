#pragma once
// Names of one folder with what stands under each: by exact bytes and, where
// the volume folds case, by ASCII-folded bytes. Open addressing over indexes
// into one list of entries, with part of the hash kept in each slot, so that
// a lookup that meets nothing touches one slot and no name. Keys view strings
// that must outlive the table.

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
        std::uint32_t value = 0;  // what the name was added with
    };

    TNameTable(bool foldsCase, std::size_t expected);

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
    struct Entry {
        std::string_view name;
        Kind kind;
        bool live;
        std::uint32_t value;
    };
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t entry = 0;  // index + 1; 0 is free
    };

    // The live entry at or after the slot of `hash` that `same` takes, or -1.
    template <typename Same>
    std::int64_t Probe(const std::vector<Slot>& slots, std::uint64_t hash, Same same) const;
    // The live entry of exactly this name, or -1.
    std::int64_t FindExact(const Key& key) const;
    // The live entry that differs from `key` only in case, or -1.
    std::int64_t FindFolded(const Key& key) const;
    void Insert(std::vector<Slot>& slots, std::uint64_t hash, std::uint32_t entry);
    void Grow();

    bool foldsCase_;
    std::size_t live_ = 0;
    std::vector<Entry> entries_;
    std::vector<Slot> exact_;
    std::vector<Slot> folded_;  // empty unless case folds
};

// Equal when ASCII letters are taken without regard to case.
bool EqualFolded(std::string_view a, std::string_view b);

} // namespace yotsubane
