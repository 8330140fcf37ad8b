// SPDX-License-Identifier: MIT
#include "NameTable.h"

#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include "platform/WinText.h"
#endif

namespace yotsubane {
namespace {

// Beyond ASCII a name folds as the volume folds it, which only the system
// knows; elsewhere ASCII letters alone fold, as fast as ever.
#ifdef _WIN32
constexpr bool kFoldsBeyondAscii = true;
std::optional<std::string> UpperBeyondAscii(std::string_view name) { return UpperOrdinal(name); }
#else
constexpr bool kFoldsBeyondAscii = false;
std::optional<std::string> UpperBeyondAscii(std::string_view) { return std::nullopt; }
#endif

bool HasHighByte(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Up to eight bytes from `p`, the rest zero.
std::uint64_t LoadWord(const char* p, std::size_t count) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, count);
    return word;
}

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

std::uint64_t Step(std::uint64_t h, std::uint64_t word) {
    h = (h + word) * kMultiplier;
    return h ^ (h >> 29);
}

// The exact hash and, with `folded`, the hash of the upper-cased bytes, in
// one pass over the name.
void Hash(std::string_view name, std::uint64_t& exact, std::uint64_t* folded) {
    std::uint64_t h = name.size() * kMultiplier;
    std::uint64_t f = h;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        const std::uint64_t word = LoadWord(name.data() + i, 8);
        h = Step(h, word);
        if (folded) f = Step(f, UpperWord(word));
    }
    if (i < name.size()) {
        const std::uint64_t word = LoadWord(name.data() + i, name.size() - i);
        h = (h + word) * kMultiplier;
        if (folded) f = (f + UpperWord(word)) * kMultiplier;
    }
    exact = Finish(h);
    if (folded) *folded = Finish(f);
}

// Names are far shorter; the length shares its word with the kind.
constexpr std::size_t kLongestName = (std::size_t{1} << 29) - 1;
// An entry's index + 1 must fit below the tag of a slot.
constexpr std::size_t kMostSlots = std::size_t{1} << 31;

bool EqualAsciiFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i += 8) {
        const std::size_t count = a.size() - i < 8 ? a.size() - i : 8;
        if (UpperWord(LoadWord(a.data() + i, count)) != UpperWord(LoadWord(b.data() + i, count)))
            return false;
    }
    return true;
}

// The hash of the upper-cased name, which is the ASCII-folded hash of any
// name that folds to it.
std::uint64_t HashBeyondAscii(std::string_view name, std::uint64_t asciiFolded) {
    const auto upper = UpperBeyondAscii(name);
    if (!upper) return asciiFolded;
    std::uint64_t exact = 0;
    std::uint64_t folded = 0;
    Hash(*upper, exact, &folded);
    return folded;
}

} // namespace

// Names equal in ASCII folding are equal in the volume's folding too.
bool EqualFolded(std::string_view a, std::string_view b) {
    if (EqualAsciiFolded(a, b)) return true;
    if (!kFoldsBeyondAscii || (!HasHighByte(a) && !HasHighByte(b))) return false;
    const auto upperA = UpperBeyondAscii(a);
    const auto upperB = UpperBeyondAscii(b);
    return upperA && upperB && *upperA == *upperB;
}

std::size_t TNameTable::SlotsFor(std::size_t expected) { return std::bit_ceil(expected * 2 + 16); }

TNameTable::TNameTable(bool foldsCase, std::size_t expected) : foldsCase_(foldsCase) {
    static_assert(sizeof(Entry) == 16);
    entries_.reserve(expected);
    SizeSlots(SlotsFor(expected));
}

void TNameTable::SizeSlots(std::size_t count) {
    if (count > kMostSlots) throw std::length_error("name table too large");
    slots_.assign(count, 0);
    entryMask_ = static_cast<Slot>(count - 1);
}

TNameTable::Key TNameTable::KeyOf(std::string_view name) const {
    Key key{name};
    Hash(name, key.exact, foldsCase_ ? &key.folded : nullptr);
    if (kFoldsBeyondAscii && foldsCase_ && HasHighByte(name)) key.folded = HashBeyondAscii(name, key.folded);
    return key;
}

TNameTable::Hit TNameTable::HitOf(std::size_t i, bool byCaseOnly) const {
    if (OverList()) return {true, Kind::File, byCaseOnly, static_cast<std::uint32_t>(i)};
    const Entry& e = entries_[i];
    return {true, static_cast<Kind>(e.kind), byCaseOnly, e.value};
}

template <typename Visit> std::int64_t TNameTable::Walk(std::uint64_t hash, Visit visit) const {
    const std::size_t mask = slots_.size() - 1;
    const Slot tag = TagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = slots_[at];
        if (slot == 0) return -1;
        if ((slot & ~entryMask_) != tag) continue;
        const std::size_t index = (slot & entryMask_) - 1;
        if (Live(index) && visit(index)) return static_cast<std::int64_t>(index);
    }
}

std::int64_t TNameTable::FindExact(const Key& key) const {
    return Walk(HashOf(key), [&](std::size_t i) { return NameOf(i) == key.name; });
}

void TNameTable::Insert(std::uint64_t hash, std::size_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = TagOf(hash) | static_cast<Slot>(index + 1);
}

void TNameTable::Add(const Key& key, Kind kind, std::uint32_t value) {
    if (OverList()) throw std::logic_error("a name table over a list takes new names only");
    if (const auto found = FindExact(key); found >= 0) {
        entries_[static_cast<std::size_t>(found)].kind = static_cast<std::uint32_t>(kind) & Entry::kKindMask;
        entries_[static_cast<std::size_t>(found)].value = value;
        return;
    }
    AddNew(key, kind, value);
}

void TNameTable::AddNew(const Key& key, Kind kind, std::uint32_t value) {
    if (OverList()) {
        // Sized for the whole list, it never grows.
        if (kind != Kind::File || value >= entryMask_ || (live_ + 1) * 2 > slots_.size())
            throw std::logic_error("a name table over a list holds its files once each, by index");
        ++live_;
        return Insert(HashOf(key), value);
    }
    if (key.name.size() > kLongestName) throw std::length_error("name too long for a name table");
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
    entries_.push_back({key.name.data(), static_cast<std::uint32_t>(key.name.size()) & Entry::kSizeMask,
                        static_cast<std::uint32_t>(kind) & Entry::kKindMask, 1, value});
    ++live_;
    Insert(HashOf(key), entries_.size() - 1);
}

bool TNameTable::RemoveFile(const Key& key) {
    if (OverList()) throw std::logic_error("a name table over a list keeps its names");
    const auto found = FindExact(key);
    if (found < 0) return false;
    Entry& e = entries_[static_cast<std::size_t>(found)];
    if (static_cast<Kind>(e.kind) != Kind::File) return false;
    e.live = 0;
    --live_;
    return true;
}

void TNameTable::Prefetch(const Key& key) const {
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[HashOf(key) & (slots_.size() - 1)]);
#else
    (void)key;
#endif
}

TNameTable::Hit TNameTable::Find(const Key& key) const {
    if (live_ == 0) return {};
    if (!foldsCase_) {
        const auto found = FindExact(key);
        return found < 0 ? Hit{} : HitOf(static_cast<std::size_t>(found), false);
    }
    // One walk: the exact form ends it, else the first that differs in case only.
    std::int64_t folded = -1;
    const auto exact = Walk(key.folded, [&](std::size_t i) {
        const std::string_view name = NameOf(i);
        if (name == key.name) return true;
        if (folded < 0 && EqualFolded(name, key.name)) folded = static_cast<std::int64_t>(i);
        return false;
    });
    if (exact >= 0) return HitOf(static_cast<std::size_t>(exact), false);
    return folded < 0 ? Hit{} : HitOf(static_cast<std::size_t>(folded), true);
}

void TNameTable::Grow() {
    SizeSlots(slots_.size() * 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) Insert(HashOf(KeyOf(entries_[i].Name())), i);
}

// Live names are unique, so each goes in without a lookup.
TNameTable TNameTable::Compacted() const {
    TNameTable table(foldsCase_, live_);
    const auto add = [&](std::size_t i) {
        const Hit hit = HitOf(i, false);
        table.AddNew(table.KeyOf(NameOf(i)), hit.kind, hit.value);
    };
    if (OverList()) {
        for (const Slot slot : slots_)
            if (slot != 0) add((slot & entryMask_) - 1);
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].live) add(i);
    }
    return table;
}

} // namespace yotsubane
