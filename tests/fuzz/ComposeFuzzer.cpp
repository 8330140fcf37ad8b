// SPDX-License-Identifier: MIT
// ComposeNewName with options, running values and a name taken from the
// input: never crashes, agrees with the plain composition, and keeps whole
// every UTF-8 character that was whole in its input.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzCheck.h"
#include "engine/ComposeNewName.h"
#include "platform/Utf8.h"
#include "support/ReferenceCompose.h"

namespace {

using namespace yotsubane;

// Feeds fuzz bytes to ComposeNewName and to RefCompose and stops at the first difference in the
// name or in the running values. The settings are drawn from the input first and the bytes left
// over become the name. Both sides start from the same number, width and step and then advance on
// their own, so a drift in either counter shows in the second round. Whether the settings' texts
// and the name were whole UTF-8 is worked out before composing, because the check for split
// characters applies just to such inputs.
bool WholeCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        // A length of 1 on a byte of 0x80 or above means that no whole character starts here: a
        // lone 0xC3 fails, while "a" passes.
        if (length == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
        i += length;
    }
    return true;
}

TRenameSettings SettingsFrom(FuzzedDataProvider& in) {
    TRenameSettings s;
    s.Sequence = in.ConsumeBool();
    s.AppendSeq = in.ConsumeBool();
    s.AutoUpDigit = in.ConsumeBool();
    s.Prefix = in.ConsumeBool();
    s.Suffix = in.ConsumeBool();
    s.Replace = in.ConsumeBool();
    s.UpperLower = in.ConsumeBool();
    s.Extension = in.ConsumeBool();
    s.NumberLength = in.ConsumeIntegralInRange(-3, 120);
    s.StartNumber = in.ConsumeIntegral<int>();
    // 2 and 3 are title and sentence case, which the reference does not
    // model (their own tests hold them to ICU); 4 stands for any other value.
    const int caseChoice = in.ConsumeIntegralInRange(-2, 2);
    s.UpperLowerIndex = caseChoice == 2 ? 4 : caseChoice;
    s.NumberStep = in.ConsumeIntegralInRange(kMinNumberStep, kMaxNumberStep);
    s.NumberFirst = in.ConsumeBool();
    s.BaseFileName = in.ConsumeRandomLengthString(40);
    s.Prefix_Value = in.ConsumeRandomLengthString(40);
    s.Suffix_Value = in.ConsumeRandomLengthString(40);
    s.Replace_Before = in.ConsumeRandomLengthString(16);
    s.Replace_After = in.ConsumeRandomLengthString(40);
    s.Extention_Value = in.ConsumeRandomLengthString(40);
    return s;
}

bool InputsWhole(std::string_view name, const TRenameSettings& s) {
    for (const std::string_view text :
         {std::string_view(s.BaseFileName), std::string_view(s.Prefix_Value),
          std::string_view(s.Suffix_Value), std::string_view(s.Replace_Before),
          std::string_view(s.Replace_After), std::string_view(s.Extention_Value)})
        if (!WholeCharacters(text)) return false;
    return WholeCharacters(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const TRenameSettings s = SettingsFrom(in);
    const std::string name = in.ConsumeRemainingBytesAsString();
    TSequenceCounter counter = StartCounter(s);
    test::RefCounter reference{s.StartNumber, s.NumberLength, s.NumberStep};
    const bool whole = InputsWhole(name, s);
    // Twice, so that the running values carry over as in a batch.
    for (int round = 0; round < 2; ++round) {
        const std::string got = ComposeNewName(name, s, counter);
        const std::string want = test::RefCompose(name, s, reference);
        FUZZ_CHECK(got == want, "name [%s]: got [%s], want [%s]", name.c_str(), got.c_str(), want.c_str());
        FUZZ_CHECK(counter.Number == reference.number && counter.Width == reference.width,
                   "running values %lld/%d, want %lld/%d", static_cast<long long>(counter.Number),
                   counter.Width, static_cast<long long>(reference.number), reference.width);
        // An input that was broken to begin with is exempt, since its stray bytes may rightly turn
        // up in the result.
        FUZZ_CHECK(!whole || WholeCharacters(got), "a character was split: [%s]", got.c_str());
    }
    return 0;
}
