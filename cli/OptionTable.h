// SPDX-License-Identifier: MIT
#pragma once
// Every option of yotsubane-cli once: its names, its value, its help and
// what it does. The parser and --help both read this table.

#include <string>
#include <string_view>
#include <vector>

namespace yotsubane::cli {

class OptionParser;

enum class OptionValue {
    None,
    Text,   // one value; one that looks like an option must be written after "="
    Number, // one value, which may be a negative number
    Pair,   // two values, taken as they are: there is no "=" form to write them
};

// The headings of --help, in their order.
enum class OptionSection { List, Names, Conversion, Time, Settings, Run, Undo };

struct OptionSpec {
    char letter = 0;            // the short form, or 0
    std::string_view name;      // "--mask"
    std::string_view valueName; // "TEXT", "ask|yes|no"; empty for None
    OptionValue value = OptionValue::None;
    OptionSection section = OptionSection::Run;
    const char* help = ""; // in the user's language
    bool (*apply)(OptionParser& parser, const std::string& name) = nullptr;
};

// In --help's order, with the help in the language Text() answers in.
std::vector<OptionSpec> OptionTable();

// The heading of a section, with its colon.
std::string SectionTitle(OptionSection section);

// "--mask TEXT" or "-n, --dry-run" as --help shows it.
std::string OptionLabel(const OptionSpec& option);

} // namespace yotsubane::cli
