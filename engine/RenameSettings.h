// SPDX-License-Identifier: MIT
#pragma once
// Every rename option. The field names are the settings file's keys.

#include <string>

namespace yotsubane {

inline constexpr int kAllWidthKindBits = 15;

struct TRenameSettings {
    bool Sequence = true;
    bool AppendSeq = true;
    std::string BaseFileName;
    int NumberLength = 6; // 1 .. 100
    int StartNumber = 0;  // 0 .. 999999
    bool AutoUpDigit = false;
    bool Prefix = false;
    std::string Prefix_Value;
    bool Suffix = false;
    std::string Suffix_Value;
    bool Replace = false;
    std::string Replace_Before;
    std::string Replace_After;
    bool UpperLower = false;
    int UpperLowerIndex = 0; // 0 upper, 1 lower, 2 title, 3 sentence; anything else converts nothing
    bool Extension = false;
    std::string Extention_Value;
    bool Timestamp = false;
    int TimestampType = 0; // 0 absolute, 1 relative, anything else keeps the time
    std::string Datetime;  // "yyyy/mm/dd hh:nn:ss"; the window fills in the start time
    int TimestampHour = -9;
    int TimestampMin = 0;
    bool Attribute = false;
    bool AttrSystem = false;
    bool AttrHidden = false;
    bool AttrReadOnly = false;
    bool AttrArchive = false;
    // Added to the written options; their defaults change nothing.
    int NumberStep = 1;         // added to the number for each file: kMinNumberStep .. kMaxNumberStep
    bool NumberFirst = false;   // the number before the name (after the prefix), not after it
    bool Replace_Regex = false; // Replace_Before is a PCRE2 pattern, Replace_After may use $1, ${name}
    bool Replace_First = false; // only the first match of each part (name, extension)
    // Text conversions where the case conversion applies, in this order.
    int Normalization = 0;    // 0 none, 1 NFC, 2 NFD
    int WidthConversion = 0;  // 0 none, 1 to full-width, 2 to half-width
    int KanaConversion = 0;   // 0 none, 1 to hiragana, 2 to katakana
    bool UnicodeCase = false; // UpperLower reaches beyond ASCII
    // The name made from a date: the date taken (files without one fall back
    // to their modification time) or the modification time, in a format of
    // date fields; the other options then apply to it as to a listed name.
    bool DateName = false;
    std::string DateName_Format = "yyyymmdd_hhnnss";
    int DateName_Source = 0; // 0 the date taken, 1 the modification time
    // The timestamp mode 撮影日時: each file's time becomes its date taken (its
    // own time when it has none), shifted by TimestampHour and TimestampMin.
    bool TimestampFromTaken = false;
    // The conversions reach the extension too; without it the extension
    // keeps its text and only the written ASCII case.
    bool ConvertExtension = false;
    int WidthKinds = kAllWidthKindBits; // of WidthConversion: kana 1, alnum 2, symbol 4, space 8
    bool TitleSmallWords = false;       // title case keeps a, an, the, of … lower inside
    int Transliteration = 0;            // 0 none, 1 to ASCII (every script), 2 kana to romaji
    // A new name that another file holds, or that an earlier file of the
    // batch takes, gets ConflictFormat's number before its extension.
    bool NumberConflicts = false;
    std::string ConflictFormat = " (%1)"; // %1 is the number, from 2
};

inline constexpr int kMinNumberLength = 1;
inline constexpr int kMaxNumberLength = 100;
inline constexpr int kMinStartNumber = 0;
inline constexpr int kMaxStartNumber = 999999;
inline constexpr int kMinNumberStep = -999999;
inline constexpr int kMaxNumberStep = 999999;
inline constexpr int kMaxConversionIndex = 2; // of Normalization, WidthConversion, KanaConversion
inline constexpr int kCaseUpper = 0;          // UpperLowerIndex
inline constexpr int kCaseLower = 1;
inline constexpr int kCaseTitle = 2;
inline constexpr int kCaseSentence = 3;
inline constexpr int kDateFromTaken = 0; // DateName_Source
inline constexpr int kDateFromModified = 1;

// Every option off, numeric values at their defaults: the command line's start.
TRenameSettings ClearedRenameSettings();

// True when at least one of the options that make new names is on.
bool NamesChange(const TRenameSettings& settings);
// True when any option of the execute command is on, times and attributes included.
bool AnyOptionOn(const TRenameSettings& settings);
// The attribute value of a batch: the sum of the ticked bits.
unsigned AttributeValue(const TRenameSettings& settings);

} // namespace yotsubane
