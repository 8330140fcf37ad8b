// SPDX-License-Identifier: MIT
#include "platform/Catalogue.h"

namespace yotsubane {

Catalogue::Catalogue(std::span<const CatalogueEntry> entries) {
    byJapanese_.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) byJapanese_.emplace(entry.japanese, &entry);
}

const CatalogueEntry* Catalogue::Entry(const char* japanese) const {
    const auto found = byJapanese_.find(japanese);
    return found == byJapanese_.end() ? nullptr : found->second;
}

const char* Catalogue::Find(const char* japanese) const {
    const CatalogueEntry* entry = Entry(japanese);
    return entry == nullptr ? japanese : entry->one;
}

const char* Catalogue::Find(const char* japanese, unsigned long count) const {
    const CatalogueEntry* entry = Entry(japanese);
    if (entry == nullptr) return japanese;
    return count == 1 || entry->other == nullptr ? entry->one : entry->other;
}

} // namespace yotsubane
