// SPDX-License-Identifier: MIT
#pragma once
// A translation catalogue compiled into the program (po/make-catalogue.py
// makes its table from a PO file at build time), so that no platform needs
// gettext at run time.

#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_map>

namespace yotsubane {

struct CatalogueEntry {
    const char* japanese; // the message id
    const char* one;      // the translation, or its form for a count of one
    const char* other;    // the form for any other count; null for a text without counts
};

// po/en.po's translated entries.
std::span<const CatalogueEntry> EnglishCatalogue();

class Catalogue {
public:
    explicit Catalogue(std::span<const CatalogueEntry> entries);

    // The translation of `japanese`, or `japanese` itself when the catalogue
    // has none.
    const char* Find(const char* japanese) const;
    // The form for `count` by the English rule (one for 1, the other for any
    // other count); the one form for a text without counts.
    const char* Find(const char* japanese, unsigned long count) const;

private:
    const CatalogueEntry* Entry(const char* japanese) const;

    std::unordered_map<std::string_view, const CatalogueEntry*> byJapanese_;
};

} // namespace yotsubane
