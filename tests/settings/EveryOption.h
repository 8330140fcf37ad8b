// SPDX-License-Identifier: MIT
#pragma once
// Every rename option at once: as one comparable tuple, and all of them
// away from their defaults, for round trips through a file.

#include <iterator>
#include <tuple>

#include "engine/RenameSettings.h"

namespace yotsubane::test {

// Every option as one tuple, so whole records compare at once.
inline auto Fields(const TRenameSettings& s) {
    return std::tie(s.Sequence, s.AppendSeq, s.BaseFileName, s.NumberLength, s.StartNumber, s.AutoUpDigit,
                    s.Prefix, s.Prefix_Value, s.Suffix, s.Suffix_Value, s.Replace, s.Replace_Before,
                    s.Replace_After, s.UpperLower, s.UpperLowerIndex, s.Extension, s.Extention_Value,
                    s.Timestamp, s.TimestampType, s.Datetime, s.TimestampHour, s.TimestampMin, s.Attribute,
                    s.AttrSystem, s.AttrHidden, s.AttrReadOnly, s.AttrArchive, s.NumberStep, s.NumberFirst,
                    s.Replace_Regex, s.Replace_First, s.Normalization, s.WidthConversion, s.KanaConversion,
                    s.UnicodeCase, s.DateName, s.DateName_Format, s.DateName_Source, s.TimestampFromTaken,
                    s.ConvertExtension, s.WidthKinds, s.TitleSmallWords, s.Transliteration, s.NumberConflicts,
                    s.ConflictFormat);
}

// The name of each member of Fields, in its order: the key it is kept under.
inline constexpr const char* kFieldNames[] = {
    "Sequence",         "AppendSeq",       "BaseFileName",
    "NumberLength",     "StartNumber",     "AutoUpDigit",
    "Prefix",           "Prefix_Value",    "Suffix",
    "Suffix_Value",     "Replace",         "Replace_Before",
    "Replace_After",    "UpperLower",      "UpperLowerIndex",
    "Extension",        "Extention_Value", "Timestamp",
    "TimestampType",    "Datetime",        "TimestampHour",
    "TimestampMin",     "Attribute",       "AttrSystem",
    "AttrHidden",       "AttrReadOnly",    "AttrArchive",
    "NumberStep",       "NumberFirst",     "Replace_Regex",
    "Replace_First",    "Normalization",   "WidthConversion",
    "KanaConversion",   "UnicodeCase",     "DateName",
    "DateName_Format",  "DateName_Source", "TimestampFromTaken",
    "ConvertExtension", "WidthKinds",      "TitleSmallWords",
    "Transliteration",  "NumberConflicts", "ConflictFormat",
};
static_assert(std::size(kFieldNames) == std::tuple_size_v<decltype(Fields(TRenameSettings{}))>);

// Every option away from its default, the added ones too.
inline TRenameSettings Changed() {
    TRenameSettings s;
    s.Sequence = false;
    s.AppendSeq = false;
    s.BaseFileName = "写真";
    s.NumberLength = 3;
    s.StartNumber = 999999;
    s.AutoUpDigit = true;
    s.Prefix = true;
    s.Prefix_Value = "pre [x]=;";
    s.Suffix = true;
    s.Suffix_Value = "_suf";
    s.Replace = true;
    s.Replace_Before = "IMG";
    s.Replace_After = "画像";
    s.UpperLower = true;
    s.UpperLowerIndex = -1;
    s.Extension = true;
    s.Extention_Value = ".jpeg";
    s.Timestamp = true;
    s.TimestampType = 1;
    s.Datetime = "2024/02/29 23:59:58";
    s.TimestampHour = -30;
    s.TimestampMin = 45;
    s.Attribute = true;
    s.AttrSystem = true;
    s.AttrHidden = true;
    s.AttrReadOnly = true;
    s.AttrArchive = true;
    s.NumberStep = -7;
    s.NumberFirst = true;
    s.Replace_Regex = true;
    s.Replace_First = true;
    s.Normalization = 2;
    s.WidthConversion = 1;
    s.KanaConversion = 2;
    s.UnicodeCase = true;
    s.DateName = true;
    s.DateName_Format = "yy-m-d h.n.s";
    s.DateName_Source = 1;
    s.TimestampFromTaken = true;
    s.ConvertExtension = true;
    s.WidthKinds = 9;
    s.TitleSmallWords = true;
    s.Transliteration = 2;
    s.NumberConflicts = true;
    s.ConflictFormat = "_%1";
    return s;
}

} // namespace yotsubane::test
