#include "NameTable.h"

#include <bit>
#include <cstring>

namespace yotsubane {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Up to eight bytes from `p`, the rest zero.
std::uint64_t LoadWord(const char* p, std::size_t count) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, count);
    return word;
}

std::uint64_t SameWord(std::uint64_t word) { return word; }

// a-z to A-Z in each byte at once; bytes of 0x80 and above stay.
std::uint64_t UpperWord(std::uint64_t word) {
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;     // high bit set from 'a' up
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes; // high bit set past 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~word & kHighBits;
    return word ^ (lower >> 2);
}

std::uint64_t Finish(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

template <std::uint64_t (*Word)(std::uint64_t)>
std::uint64_t Hash(std::string_view name) {
    std::uint64_t h = name.size() * kMultiplier;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        h = (h + Word(LoadWord(name.data() + i, 8))) * kMultiplier;
        h ^= h >> 29;
    }
    if (i < name.size()) h = (h + Word(LoadWord(name.data() + i, name.size() - i))) * kMultiplier;
    return Finish(h);
}

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

std::size_t SlotsFor(std::size_t expected) { return std::bit_ceil(expected * 2 + 16); }

} // namespace

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i += 8) {
        const std::size_t count = a.size() - i < 8 ? a.size() - i : 8;
        if (UpperWord(LoadWord(a.data() + i, count)) != UpperWord(LoadWord(b.data() + i, count)))
            return false;
    }
    return true;
}

TNameTable::TNameTable(bool foldsCase, std::size_t expected)
    : foldsCase_(foldsCase), exact_(SlotsFor(expected)) {
    entries_.reserve(expected);
    if (foldsCase_) folded_.resize(exact_.size());
}

TNameTable::Key TNameTable::KeyOf(std::string_view name) const {
    return {name, Hash<SameWord>(name), foldsCase_ ? Hash<UpperWord>(name) : 0};
}

template <typename Same>
std::int64_t TNameTable::Probe(const std::vector<Slot>& slots, std::uint64_t hash, Same same) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.entry == 0) return -1;
        if (slot.tag != TagOf(hash)) continue;
        const Entry& e = entries_[slot.entry - 1];
        if (e.live && same(e.name)) return slot.entry - 1;
    }
}

std::int64_t TNameTable::FindExact(const Key& key) const {
    return Probe(exact_, key.exact, [&](std::string_view name) { return name == key.name; });
}

std::int64_t TNameTable::FindFolded(const Key& key) const {
    return Probe(folded_, key.folded, [&](std::string_view name) { return EqualFolded(name, key.name); });
}

void TNameTable::Insert(std::vector<Slot>& slots, std::uint64_t hash, std::uint32_t entry) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    while (slots[at].entry != 0) at = (at + 1) & mask;
    slots[at] = {TagOf(hash), entry};
}

void TNameTable::Add(const Key& key, Kind kind, std::uint32_t value) {
    if (const auto found = FindExact(key); found >= 0) {
        entries_[static_cast<std::size_t>(found)].kind = kind;
        entries_[static_cast<std::size_t>(found)].value = value;
        return;
    }
    AddNew(key, kind, value);
}

void TNameTable::AddNew(const Key& key, Kind kind, std::uint32_t value) {
    if ((entries_.size() + 1) * 2 > exact_.size()) Grow();
    entries_.push_back({key.name, kind, true, value});
    ++live_;
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    Insert(exact_, key.exact, entry);
    if (foldsCase_) Insert(folded_, key.folded, entry);
}

bool TNameTable::RemoveFile(const Key& key) {
    const auto found = FindExact(key);
    if (found < 0 || entries_[static_cast<std::size_t>(found)].kind != Kind::File) return false;
    entries_[static_cast<std::size_t>(found)].live = false;
    --live_;
    return true;
}

void TNameTable::Prefetch(const Key& key) const {
#if defined(__GNUC__)
    __builtin_prefetch(&exact_[key.exact & (exact_.size() - 1)]);
    if (foldsCase_) __builtin_prefetch(&folded_[key.folded & (folded_.size() - 1)]);
#else
    (void)key;
#endif
}

TNameTable::Hit TNameTable::Find(const Key& key) const {
    if (live_ == 0) return {};
    if (const auto found = FindExact(key); found >= 0) {
        const Entry& e = entries_[static_cast<std::size_t>(found)];
        return {true, e.kind, false, e.value};
    }
    if (!foldsCase_) return {};
    if (const auto found = FindFolded(key); found >= 0) {
        const Entry& e = entries_[static_cast<std::size_t>(found)];
        return {true, e.kind, true, e.value};
    }
    return {};
}

void TNameTable::Grow() {
    exact_.assign(exact_.size() * 2, {});
    if (foldsCase_) folded_.assign(exact_.size(), {});
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Key key = KeyOf(entries_[i].name);
        const auto entry = static_cast<std::uint32_t>(i + 1);
        Insert(exact_, key.exact, entry);
        if (foldsCase_) Insert(folded_, key.folded, entry);
    }
}

TNameTable TNameTable::Compacted() const {
    TNameTable table(foldsCase_, live_);
    for (const Entry& e : entries_)
        if (e.live) table.Add(table.KeyOf(e.name), e.kind, e.value);
    return table;
}

} // namespace yotsubane
