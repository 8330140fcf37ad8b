// SPDX-License-Identifier: MIT
#include "MediaFields.h"

#include <array>

#ifndef _WIN32
#include <sys/stat.h>

#include "FieldReaders.h"
#endif

namespace yotsubane {
namespace {

struct FieldName {
    std::string_view name;
    TFieldKind kind;
    bool number;
};

constexpr std::array<FieldName, 13> kFields{{
    {"artist", TFieldKind::Music, false},
    {"album", TFieldKind::Music, false},
    {"title", TFieldKind::Music, false},
    {"track", TFieldKind::Music, true},
    {"disc", TFieldKind::Music, true},
    {"year", TFieldKind::Music, true},
    {"genre", TFieldKind::Music, false},
    {"make", TFieldKind::Photo, false},
    {"camera", TFieldKind::Photo, false},
    {"lens", TFieldKind::Photo, false},
    {"iso", TFieldKind::Photo, true},
    {"width", TFieldKind::Photo, true},
    {"height", TFieldKind::Photo, true},
}};

const FieldName* Find(std::string_view name) {
    for (const FieldName& field : kFields)
        if (field.name == name) return &field;
    return nullptr;
}

} // namespace

std::optional<TFieldKind> FieldKind(std::string_view name) {
    const FieldName* field = Find(name);
    if (!field) return std::nullopt;
    return field->kind;
}

bool IsNumberField(std::string_view name) {
    const FieldName* field = Find(name);
    return field && field->number;
}

std::string_view FieldNames() {
    return "artist album title track disc year genre make camera lens iso width height";
}

void PutField(TMediaFields& fields, std::string_view name, std::string_view value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.remove_suffix(1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (!value.empty()) fields.emplace(name, value);
}

#ifdef _WIN32
// No TagLib and no exiv2 in the Windows build: names from fields say so.
TMediaFields ReadMediaFields(const std::string&, TFieldKinds) { return {}; }
bool MediaFieldsAvailable() { return false; }
#else
TMediaFields ReadMediaFields(const std::string& path, TFieldKinds kinds) {
    // Only regular files: a FIFO would block either reader.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return {};
    TMediaFields fields;
    if (kinds.music) ReadMusicFields(path, fields);
    if (kinds.photo) ReadPhotoFields(path, fields);
    return fields;
}
bool MediaFieldsAvailable() { return true; }
#endif

} // namespace yotsubane
