// SPDX-License-Identifier: MIT
#pragma once
// The reader of the command line, as the option table's entries see it.

#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "OptionTable.h"

namespace yotsubane::cli {

class OptionParser {
public:
    OptionParser(const std::vector<std::string>& args, const std::string& presetsFolder)
        : args_(args), table_(OptionTable()) {
        o.presetsFolder = presetsFolder;
    }

    ParseResult Run();

    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // The option's value: after "=", else the next argument, which must not
    // look like an option unless the option takes it as it is.
    std::optional<std::string> Value(const std::string& option);

    bool Number(const std::string& option, long long low, long long high, int& field);

    // 1 for the first word, 2 for the second: the settings' own values.
    bool Choice(const std::string& option, const char* first, const char* second, int& field);

    bool TextValue(const std::string& option, std::string& field);

    bool SettingsFile(const std::string& option);
    bool Preset(const std::string& option);
    bool Sort(const std::string& option);
    bool DateSource(const std::string& option);
    bool NameFrom(const std::string& option);
    bool DateName(const std::string& option);
    // UpperLowerIndex: 0 upper, 1 lower, 2 title, 3 sentence.
    bool Case(int index);
    bool WidthKinds(const std::string& option);
    bool Transliterate(int kind);
    bool OnConflict(const std::string& option);
    bool Time(const std::string& option);
    bool Shift(const std::string& option, int& field);
    bool TimeFromTaken() {
        return o.settings.Timestamp = o.settings.TimestampFromTaken = timeFromTaken_ = true;
    }
    bool Attributes(const std::string& option);
    bool Overwrite(const std::string& option);
    bool Colour(const std::string& option);
    bool Journal(const std::string& option, JournalCommand command);

    CliOptions o;
    bool help = false;
    bool version = false;

private:
    std::optional<UsageError> Clash() const;
    bool LongOption(const std::string& arg);
    bool ShortOptions(const std::string& arg);
    bool Apply(const OptionSpec& option, const std::string& name);
    std::string Unknown(const std::string& name) const;
    // Options after a --settings or --preset change single values of it.
    void NewBase() {
        timeAbsolute_ = timeRelative_ = timeFromTaken_ = caseGiven_ = tagNameGiven_ = dateNameGiven_ = false;
    }

    const std::vector<std::string>& args_;
    std::vector<OptionSpec> table_;
    std::size_t pos_ = 0;
    std::string error_;
    // The value written after "=" in the argument being read.
    std::optional<std::string> inlineValue_;
    OptionValue kind_ = OptionValue::None; // of the option being read
    // Set by the options given after the last --settings; a settings file
    // may carry any of these, and options after it override them.
    bool timeAbsolute_ = false;
    bool timeRelative_ = false;
    bool timeFromTaken_ = false;
    bool tagNameGiven_ = false;
    bool dateNameGiven_ = false;
    bool caseGiven_ = false;
    bool transliterationGiven_ = false;
    int journalCommands_ = 0;
};

} // namespace yotsubane::cli
