// SPDX-License-Identifier: MIT
#include "MediaFields.h"

#include <array>

#include "FieldReaders.h"
#include "FileBytes.h"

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

bool FieldKindAvailable(TFieldKind kind) {
#ifdef YOTSUBANE_HAVE_TAGLIB
    constexpr bool kMusic = true;
#else
    constexpr bool kMusic = false;
#endif
#ifdef _WIN32
    constexpr bool kPhoto = false; // the Windows build has no exiv2
#else
    constexpr bool kPhoto = true;
#endif
    return kind == TFieldKind::Music ? kMusic : kPhoto;
}

bool MediaFieldsAvailable() {
    return FieldKindAvailable(TFieldKind::Music) || FieldKindAvailable(TFieldKind::Photo);
}

TMediaFields ReadMediaFields(const std::string& path, TFieldKinds kinds) {
    // Only regular files with something in them: a FIFO would block either reader.
    {
        const auto bytes = OpenFileBytes(path);
        if (!bytes || bytes->Size() == 0) return {};
    }
    TMediaFields fields;
#ifdef YOTSUBANE_HAVE_TAGLIB
    if (kinds.music) ReadMusicFields(path, fields);
#endif
#ifndef _WIN32
    if (kinds.photo) ReadPhotoFields(path, fields);
#endif
    (void)kinds;
    return fields;
}

} // namespace yotsubane
