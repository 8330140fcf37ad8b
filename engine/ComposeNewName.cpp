// SPDX-License-Identifier: MIT
#include "ComposeNewName.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "DateName.h"
#include "SequenceDigits.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

// Whether `foldedBefore` matches at `pos` and the match ends where a
// character ends, so that no character is cut in two.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view foldedBefore) {
    if (pos + foldedBefore.size() > text.size()) return false;
    for (std::size_t k = 0; k < foldedBefore.size(); ++k)
        if (AsciiUpper(text[pos + k]) != foldedBefore[k]) return false;
    const std::size_t end = pos + foldedBefore.size();
    std::size_t i = pos;
    while (i < end) i += Utf8CharLength(text, i);
    return i == end;
}

std::string ExtensionValue(const std::string& value) {
    if (value.empty()) return ".";
    return value.front() == '.' ? value : "." + value;
}

// A number below zero (a step down past it, which a batch refuses) keeps
// its sign, so that the preview shows it.
std::string SequenceText(TSequenceCounter& counter, bool autoUpDigit) {
    // A counter made by hand may hold a width below zero: no padding then.
    std::string digits = ZeroPadded(counter.Number, static_cast<std::size_t>(std::max(counter.Width, 0)));
    // Wider than set only when the number has more digits: then the width follows it, if asked.
    const int length = static_cast<int>(digits.size()) - (counter.Number < 0 ? 1 : 0);
    if (autoUpDigit && length > counter.Width) counter.Width = length;
    counter.Number += counter.Step;
    return digits;
}

std::shared_ptr<TRegexReplace> CompileRegex(const TRenameSettings& s) {
    if (!ReplacesByRegex(s)) return nullptr;
    return std::make_shared<TRegexReplace>(s.Replace_Before, s.Replace_After, s.Replace_First);
}

// The replace step: an empty search text changes nothing, in either kind.
std::string Replaced(std::string_view text, const TRenameSettings& s, TSequenceCounter& counter) {
    if (s.Replace_Before.empty()) return std::string(text);
    if (!s.Replace_Regex) return ReplaceText(text, s.Replace_Before, s.Replace_After, s.Replace_First);
    if (!counter.Regex) counter.Regex = CompileRegex(s);
    return counter.Regex->Apply(text);
}

bool UnicodeCaseOn(const TRenameSettings& s) {
    return s.UpperLower && s.UnicodeCase &&
           (s.UpperLowerIndex == kCaseUpper || s.UpperLowerIndex == kCaseLower);
}

bool WordCaseOn(const TRenameSettings& s) {
    return s.UpperLower && (s.UpperLowerIndex == kCaseTitle || s.UpperLowerIndex == kCaseSentence);
}

std::shared_ptr<const TTextConverter> MakeConverter(const TRenameSettings& settings) {
    auto steps = NameConversions(settings);
    if (steps.empty()) return nullptr;
    TTextOptions options;
    options.widthKinds = static_cast<unsigned>(settings.WidthKinds) & kAllWidthKinds;
    options.smallTitleWords = settings.TitleSmallWords;
    return std::make_shared<const TTextConverter>(std::move(steps), options);
}

// The conversions, then the written ASCII case unless Unicode case took its place.
std::string ConvertPart(std::string_view part, const TRenameSettings& s, const TTextConverter* converter) {
    if (converter)
        if (auto converted = converter->Convert(part)) {
            if (UnicodeCaseOn(s) || WordCaseOn(s) || !s.UpperLower) return std::move(*converted);
            return ConvertCase(*converted, s.UpperLowerIndex);
        }
    return s.UpperLower ? ConvertCase(part, s.UpperLowerIndex) : std::string(part);
}

// The written case of the extension; the other conversions only when asked.
std::string ConvertExtension(const std::string& ext, const TRenameSettings& s,
                             const TTextConverter* converter) {
    if (ext.empty()) return ext;
    const std::string_view text = std::string_view(ext).substr(1);
    if (!s.ConvertExtension)
        return "." + (s.UpperLower ? ConvertCase(text, s.UpperLowerIndex) : std::string(text));
    return "." + ConvertPart(text, s, converter);
}

} // namespace

TSequenceCounter StartCounter(const TRenameSettings& settings) {
    return {settings.StartNumber, settings.NumberLength, settings.NumberStep, CompileRegex(settings),
            MakeConverter(settings)};
}

std::vector<TTextConversion> NameConversions(const TRenameSettings& s) {
    using C = TTextConversion;
    std::vector<C> steps;
    if (s.Transliteration == 1) steps.push_back(C::Ascii);
    if (s.Transliteration == 2) steps.push_back(C::Romaji);
    if (s.Normalization == 1) steps.push_back(C::Nfc);
    if (s.Normalization == 2) steps.push_back(C::Nfd);
    if (s.WidthConversion == 1) steps.push_back(C::FullWidth);
    if (s.WidthConversion == 2) steps.push_back(C::HalfWidth);
    if (s.KanaConversion == 1) steps.push_back(C::Hiragana);
    if (s.KanaConversion == 2) steps.push_back(C::Katakana);
    if (UnicodeCaseOn(s)) steps.push_back(s.UpperLowerIndex == kCaseUpper ? C::Upper : C::Lower);
    if (WordCaseOn(s)) steps.push_back(s.UpperLowerIndex == kCaseTitle ? C::Title : C::Sentence);
    return steps;
}

bool ReplacesByRegex(const TRenameSettings& s) {
    return s.Replace && s.Replace_Regex && !s.Replace_Before.empty();
}

std::optional<std::string> RegexProblem(const TRenameSettings& settings,
                                        const std::vector<std::string>& names, const TFileDates* dates) {
    if (!ReplacesByRegex(settings)) return std::nullopt;
    const TFileDates* fitting = FittingDates(dates, names.size());
    try {
        TSequenceCounter counter = StartCounter(settings);
        for (std::size_t i = 0; i < names.size(); ++i)
            ComposeNewName(names[i], settings, counter, DateAt(fitting, i));
    } catch (const TRegexError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::string ReplaceText(std::string_view text, std::string_view before, std::string_view after,
                        bool firstOnly) {
    if (before.empty()) return std::string(text);
    const std::string folded = AsciiUpperCopy(before);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (MatchesAt(text, i, folded)) {
            out.append(after);
            i += folded.size();
            if (firstOnly) return out.append(text.substr(i));
        } else {
            const std::size_t length = Utf8CharLength(text, i);
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string ConvertCase(std::string_view text, int index) {
    std::string out(text);
    if (index == 0)
        for (char& c : out) c = AsciiUpper(c);
    else if (index == 1)
        for (char& c : out) c = AsciiLower(c);
    return out;
}

std::string ComposeNewName(std::string_view listedName, const TRenameSettings& s, TSequenceCounter& counter,
                           const TFileDate* date) {
    if (!counter.Converter) counter.Converter = MakeConverter(s); // a counter made by hand
    const TTextConverter* converter = counter.Converter.get();
    const auto dot = ExtensionStart(listedName, counter.Dots);
    std::string name =
        s.DateName ? DateNameOf(date ? *date : TFileDate{}, s) : std::string(listedName.substr(0, dot));
    std::string ext(dot == std::string_view::npos ? std::string_view{} : listedName.substr(dot));

    if (s.Extension) {
        ext = ExtensionValue(s.Extention_Value);
    } else {
        if (s.UpperLower || converter) ext = ConvertExtension(ext, s, converter);
        // A pattern that matches the empty text, such as ^, gives no extension to a
        // name without one.
        if (s.Replace && !(ext.empty() && s.Replace_Regex))
            ext = "." + Replaced(std::string_view(ext).substr(ext.empty() ? 0 : 1), s, counter);
    }

    std::size_t numberAt = 0; // where a number that comes first goes
    if (s.Sequence && !s.AppendSeq) {
        // The date name takes the base name's place: the date, then the
        // number, so that files of the same second differ.
        if (!s.DateName) name = s.BaseFileName;
    } else {
        if (s.UpperLower || converter) name = ConvertPart(name, s, converter);
        if (s.Replace) name = Replaced(name, s, counter);
        if (s.Prefix) name.insert(0, s.Prefix_Value);
        if (s.Prefix) numberAt = s.Prefix_Value.size();
    }

    if (s.Sequence) {
        const std::string number = SequenceText(counter, s.AutoUpDigit);
        if (s.NumberFirst)
            name.insert(numberAt, number);
        else
            name += number;
    }
    if (s.Suffix) name += s.Suffix_Value;
    return name + ext;
}

} // namespace yotsubane
