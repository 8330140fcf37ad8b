// SPDX-License-Identifier: MIT
#include "CliOptions.h"
#include "platform/Messages.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <map>

#include "CliVersion.h"
#include "EchoText.h"
#include "OptionParser.h"
#include "engine/TagName.h"
#include "engine/TimeAndAttributes.h"
#include "platform/TextConvert.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/Settings.h"

namespace yotsubane::cli {
namespace {

// Turns the argument list into a single ParseResult: filled options, a help or version request, or
// a usage error. Run walks the arguments once from left to right; Option offers each name to
// groups of handlers, which write into options_ and fetch their values through Value. The read
// position, a value written after "=" and the error message are shared state, so a handler that
// returns false must have stored its message first. A settings file or preset replaces the rename
// settings at the point where it stands. Most conflicts between options are judged after the last
// argument.
std::optional<int> ToInt(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reports an empty text, a leading "+" or a number too large for long long through
    // ec, and stops at the first character it can't use: "12x" leaves ptr at "x", short of end.
    // The range test comes before the cast, so callers must pass bounds that fit an int.
    if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

// What the shell would have given as an option of its own: "-n", "--x".
bool LooksLikeOption(std::string_view value) { return value.size() >= 2 && value[0] == '-'; }
bool IsNegativeNumber(std::string_view value) {
    return value.size() >= 2 && value[0] == '-' && value[1] >= '0' && value[1] <= '9';
}

// The options of names given by hand that cannot go together.
std::optional<std::string> HandProblem(const CliOptions& o) {
    if (o.pairsFile && o.edit) return Text("--pairs と --edit は同時に指定できません");
    if (o.strict && !o.pairsFile) return Text("--strict は --pairs と一緒に指定してください");
    if (o.pairsFile && o.orderFile == "-" && *o.pairsFile == "-")
        return Text("--order と --pairs の両方を標準入力から読むことはできません");
    return std::nullopt;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::string> OptionParser::Value(const std::string& option) {
    if (inlineValue_) {
        std::optional<std::string> value = std::move(inlineValue_);
        inlineValue_.reset();
        return value;
    }
    if (pos_ >= args_.size()) {
        Fail(Format(Text("%1 には値が必要です"), {option}));
        return std::nullopt;
    }
    const std::string& next = args_[pos_];
    const bool asItIs =
        kind_ == OptionValue::Pair || (kind_ == OptionValue::Number && IsNegativeNumber(next));
    if (LooksLikeOption(next) && !asItIs) {
        Fail(Format(Text("%1: 値 '%2' はオプションのようです。%1=%2 と書いてください"),
                    {option, Echoed(next)}));
        return std::nullopt;
    }
    ++pos_;
    return next;
}

bool OptionParser::Number(const std::string& option, long long low, long long high, int& field) {
    const auto text = Value(option);
    if (!text) return false;
    const auto value = ToInt(*text, low, high);
    if (!value)
        return Fail(Format(Text("%1 には %2 から %3 までの整数を指定してください: %4"),
                           {option, std::to_string(low), std::to_string(high), Echoed(*text)}));
    field = *value;
    return true;
}

bool OptionParser::Choice(const std::string& option, const char* first, const char* second, int& field) {
    const auto word = Value(option);
    if (!word) return false;
    if (*word != first && *word != second)
        return Fail(
            Format(Text("%1 には %2 か %3 を指定してください: %4"), {option, first, second, Echoed(*word)}));
    field = *word == first ? 1 : 2;
    return true;
}

bool OptionParser::TextValue(const std::string& option, std::string& field) {
    const auto text = Value(option);
    if (!text) return false;
    field = *text;
    return true;
}

ParseResult OptionParser::Run() {
    bool optionsEnded = false;
    std::vector<std::string> folders;
    while (pos_ < args_.size()) {
        const std::string& arg = args_[pos_++];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            folders.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!(arg[1] == '-' ? LongOption(arg) : ShortOptions(arg))) {
            return UsageError{error_};
        }
        if (help) return HelpRequested{};
        if (version) return VersionRequested{};
    }
    if (journalCommands_ > 1)
        return UsageError{Text("--undo、--redo、--undo-to、--history、--recover は一つだけ指定してください")};
    if (o.json && o.journalCommand != JournalCommand::History) {
        if (o.journalCommand != JournalCommand::None)
            return UsageError{Text("--json は --undo / --recover と同時に指定できません")};
        o.dryRun = true; // the plan is all it can show
    }
    if (o.listPresets || o.savePreset) {
        if (o.listPresets && o.savePreset)
            return UsageError{Text("--save-preset と --list-presets は同時に指定できません")};
        // Nothing is renamed, so no folder is needed.
        return o;
    }
    // Several folders make one batch; a step of the history or a recovery
    // is one folder's, and an order list names one folder's files.
    if (folders.empty() || (folders.size() > 1 && (o.journalCommand != JournalCommand::None || o.orderFile)))
        return UsageError{folders.empty() ? Text("フォルダを指定してください")
                                          : Text("フォルダは一つだけ指定してください")};
    o.folder = o.folderAsGiven = folders.front();
    o.moreFolders.assign(folders.begin() + 1, folders.end());
    if (auto clash = Clash()) return *clash;
    if (o.journalCommand != JournalCommand::None) {
        if (o.noUndo) return UsageError{Text("--no-undo は --undo / --recover と同時に指定できません")};
        if (o.pairsFile || o.edit || o.savePairs)
            return UsageError{
                Text("--pairs、--edit、--save-pairs は --undo / --recover と同時に指定できません")};
        return o;
    }
    if (const auto problem = HandProblem(o)) return UsageError{*problem};
    if (!AnyOptionOn(o.settings) && !o.pairsFile && !o.edit)
        return UsageError{Text("変更する内容がありません（--seq、--prefix などを指定してください）")};
    return o;
}

// Options that cannot go together.
std::optional<UsageError> OptionParser::Clash() const {
    if (timeAbsolute_ && timeRelative_)
        return UsageError{Text("--time と --shift-hours / --shift-minutes は同時に指定できません")};
    if (timeAbsolute_ && timeFromTaken_)
        return UsageError{Text("--time と --time-from-taken は同時に指定できません")};
    // A folder's time and mode are not kept for its undo, and an order list
    // names files.
    if (o.folderItems &&
        (timeAbsolute_ || timeRelative_ || timeFromTaken_ || o.settings.Attribute || o.orderFile))
        return UsageError{
            Text("--folders と --only-folders は時刻・属性の変更や --order と同時に指定できません")};
    // Names by hand are a list of one folder's names.
    if ((o.depth || o.folderItems || !o.moreFolders.empty()) && (o.pairsFile || o.edit || o.savePairs))
        return UsageError{Text("--pairs、--edit、--save-pairs は一つのフォルダのファイルだけに使えます")};
    // A tree's folders are planned one by one, with no field read for them.
    if ((o.depth || o.folderItems || !o.moreFolders.empty()) && o.settings.TagName)
        return UsageError{Text("--name-from は一つのフォルダのファイルだけに使えます")};
    if (o.noTrash && o.overwrite != OverwritePolicy::Yes)
        return UsageError{Text("--no-trash は --overwrite yes と一緒に指定してください")};
    return std::nullopt;
}

// "--opt value" or "--opt=value"; an "=" given to an option that takes no
// value, or two values, is refused rather than dropped.
bool OptionParser::LongOption(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto found = std::find_if(table_.begin(), table_.end(),
                                    [&](const OptionSpec& option) { return option.name == name; });
    if (found == table_.end()) return Fail(Unknown(name));
    if (equals != std::string::npos) {
        if (found->value == OptionValue::Pair)
            return Fail(Format(Text("%1 は = を使わず %1 FROM TO の形で指定してください: %2"),
                               {Echoed(name), Echoed(arg)}));
        if (found->value == OptionValue::None)
            return Fail(Format(Text("%1 は値を取りません: %2"), {Echoed(name), Echoed(arg)}));
        inlineValue_ = arg.substr(equals + 1);
    }
    return Apply(*found, name);
}

// The short forms take no value; several may share one dash ("-nq").
bool OptionParser::ShortOptions(const std::string& arg) {
    std::vector<const OptionSpec*> options;
    for (const char letter : arg.substr(1)) {
        const auto found = std::find_if(table_.begin(), table_.end(),
                                        [&](const OptionSpec& option) { return option.letter == letter; });
        if (found == table_.end()) {
            if (arg.size() == 2) return Fail(Format(Text("不明なオプションです: %1"), {Echoed(arg)}));
            return Fail(Format(Text("不明なオプション -%1 が %2 の中にあります"),
                               {Echoed(std::string(1, letter)), Echoed(arg)}));
        }
        options.push_back(&*found);
    }
    for (const OptionSpec* option : options)
        if (!Apply(*option, std::string(option->name))) return false;
    return true;
}

bool OptionParser::Apply(const OptionSpec& option, const std::string& name) {
    kind_ = option.value;
    return option.apply(*this, name);
}

// With the nearest long option when the name is one or two typing slips
// from it.
std::string OptionParser::Unknown(const std::string& name) const {
    std::string unknown = Format(Text("不明なオプションです: %1"), {Echoed(name)});
    const OptionSpec* nearest = nullptr;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const OptionSpec& option : table_) {
        const std::size_t distance = EditDistance(name, option.name);
        if (distance < best) {
            best = distance;
            nearest = &option;
        }
    }
    // A slip or two, in a name long enough that it cannot be another word.
    const std::size_t allowed = name.size() >= 8 ? 2 : 1;
    if (!nearest || best > allowed) return unknown;
    return Format(Text("%1（%2 のことですか?）"), {unknown, nearest->name});
}

// Every option of the file's "Settings" section, in place of those so far.
bool OptionParser::SettingsFile(const std::string& option) {
    const auto path = Value(option);
    if (!path) return false;
    try {
        const TIniFile ini(*path);
        if (!ini.Loaded()) return Fail(Format(Text("設定ファイルを読み込めません: %1"), {Echoed(*path)}));
        // Without the section nothing would be taken from the file, and the
        // run would rename with options the user never gave.
        if (!ini.HasSection(kSettingsSection))
            return Fail(Format(Text("設定ファイルに [%1] セクションがありません: %2"),
                               {kSettingsSection, Echoed(*path)}));
        o.settings = ReadRenameSettings(ini, CurrentDatetimeText());
    } catch (const TSettingsReadError& e) {
        return Fail(e.what());
    }
    NewBase();
    return true;
}

// --preset, or --save-preset: a name that can be a preset's file.
bool OptionParser::Preset(const std::string& option) {
    const auto name = Value(option);
    if (!name) return false;
    if (const auto problem = PresetNameProblem(*name); !problem.empty())
        return Fail(problem + ": " + Echoed(*name));
    if (option == "--save-preset") {
        o.savePreset = *name;
        return true;
    }
    // Every option of the preset, in place of those so far, as --settings.
    try {
        const auto settings = TPresetStore(o.presetsFolder).Load(*name, CurrentDatetimeText());
        if (!settings) return Fail(Format(Text("プリセットがありません: %1"), {Echoed(*name)}));
        o.settings = *settings;
    } catch (const TSettingsReadError& e) {
        return Fail(e.what());
    }
    NewBase();
    return true;
}

bool OptionParser::Sort(const std::string& option) {
    static const std::map<std::string, TSortOrder> kSorts = {
        {"name", TSortOrder::soName},  {"ext", TSortOrder::soExt},   {"size", TSortOrder::soSize},
        {"time", TSortOrder::soTime},  {"attr", TSortOrder::soAttr}, {"natural", TSortOrder::soNatural},
        {"taken", TSortOrder::soTaken}};
    const auto key = Value(option);
    if (!key) return false;
    const auto found = kSorts.find(*key);
    if (found == kSorts.end())
        return Fail(Format(
            Text("--sort には name、ext、size、time、attr、natural、taken のどれかを指定してください: %1"),
            {Echoed(*key)}));
    o.sort = found->second;
    return true;
}

bool OptionParser::DateSource(const std::string& option) {
    const auto word = Value(option);
    if (!word) return false;
    if (*word != "taken" && *word != "modified")
        return Fail(
            Format(Text("%1 には taken か modified を指定してください: %2"), {option, Echoed(*word)}));
    o.settings.DateName_Source = *word == "taken" ? kDateFromTaken : kDateFromModified;
    return true;
}

// --name-from and --date-name each make the name: given together they are
// refused; either one takes the place of the other that a preset had on.
bool OptionParser::NameFrom(const std::string& option) {
    TRenameSettings& s = o.settings;
    if (dateNameGiven_) return Fail(Text("--name-from と --date-name は同時に指定できません"));
    if (!TextValue(option, s.TagName_Format)) return false;
    s.TagName = tagNameGiven_ = true;
    s.DateName = false;
    if (!MediaFieldsAvailable())
        return Fail(Text("この版ではタグから名前を作れません（TagLib なしで作られています）"));
    if (const auto problem = TagFormatProblem(s.TagName_Format)) return Fail(*problem);
    return true;
}

bool OptionParser::DateName(const std::string& option) {
    TRenameSettings& s = o.settings;
    if (tagNameGiven_) return Fail(Text("--name-from と --date-name は同時に指定できません"));
    s.DateName = dateNameGiven_ = true;
    s.TagName = false;
    return TextValue(option, s.DateName_Format);
}

bool OptionParser::Case(int index) {
    if (caseGiven_ && index <= kCaseLower && o.settings.UpperLowerIndex <= kCaseLower)
        return Fail(Text("--upper と --lower は同時に指定できません"));
    if (caseGiven_) return Fail(Text("--upper、--lower、--title、--sentence は一つだけ指定してください"));
    caseGiven_ = o.settings.UpperLower = true;
    o.settings.UpperLowerIndex = index;
    return true;
}

// "kana,alnum": the kinds --width converts, each once at most.
bool OptionParser::WidthKinds(const std::string& option) {
    static const std::map<std::string, int> kKinds = {
        {"kana", kWidthKana}, {"alnum", kWidthAlnum}, {"symbol", kWidthSymbol}, {"space", kWidthSpace}};
    const auto list = Value(option);
    if (!list) return false;
    int kinds = 0;
    for (std::size_t at = 0; at <= list->size();) {
        const std::size_t comma = std::min(list->find(',', at), list->size());
        const auto found = kKinds.find(list->substr(at, comma - at));
        if (found == kKinds.end())
            return Fail(Format(
                Text("--width-kinds には kana、alnum、symbol、space を \",\" で区切って指定してください: %1"),
                {Echoed(*list)}));
        kinds |= found->second;
        at = comma + 1;
    }
    o.settings.WidthKinds = kinds;
    return true;
}

bool OptionParser::Transliterate(int kind) {
    if (transliterationGiven_) return Fail(Text("--ascii と --romaji は同時に指定できません"));
    transliterationGiven_ = true;
    o.settings.Transliteration = kind;
    return true;
}

bool OptionParser::OnConflict(const std::string& option) {
    const auto word = Value(option);
    if (!word) return false;
    if (*word != "number" && *word != "ask")
        return Fail(Format(Text("%1 には number か ask を指定してください: %2"), {option, Echoed(*word)}));
    o.settings.NumberConflicts = *word == "number";
    return true;
}

bool OptionParser::Time(const std::string& option) {
    TRenameSettings& s = o.settings;
    s.Timestamp = true;
    s.TimestampType = 0;
    s.TimestampFromTaken = false;
    timeAbsolute_ = true;
    if (!TextValue(option, s.Datetime)) return false;
    if (!ParseDatetimeField(s.Datetime))
        return Fail(Format(Text("--time には \"yyyy/mm/dd hh:nn:ss\" の形で正しい日時を指定してください: %1"),
                           {Echoed(s.Datetime)}));
    return true;
}

bool OptionParser::Shift(const std::string& option, int& field) {
    o.settings.Timestamp = true;
    o.settings.TimestampType = 1;
    timeRelative_ = true;
    return Number(option, INT32_MIN, INT32_MAX, field);
}

bool OptionParser::Attributes(const std::string& option) {
    TRenameSettings& s = o.settings;
    const auto letters = Value(option);
    if (!letters) return false;
    s.Attribute = true;
    for (const char c : *letters) {
        switch (c) {
        case 'R':
        case 'r': s.AttrReadOnly = true; break;
        case 'H':
        case 'h': s.AttrHidden = true; break;
        case 'S':
        case 's': s.AttrSystem = true; break;
        case 'A':
        case 'a': s.AttrArchive = true; break;
        default:
            return Fail(
                Format(Text("--attr には R、H、S、A の文字だけを指定してください: %1"), {Echoed(*letters)}));
        }
    }
    return true;
}

bool OptionParser::Overwrite(const std::string& option) {
    static const std::map<std::string, OverwritePolicy> kPolicies = {
        {"ask", OverwritePolicy::Ask}, {"yes", OverwritePolicy::Yes}, {"no", OverwritePolicy::No}};
    const auto mode = Value(option);
    if (!mode) return false;
    const auto found = kPolicies.find(*mode);
    if (found == kPolicies.end())
        return Fail(
            Format(Text("--overwrite には ask、yes、no のどれかを指定してください: %1"), {Echoed(*mode)}));
    o.overwrite = found->second;
    return true;
}

bool OptionParser::Colour(const std::string& option) {
    static const std::map<std::string, ColourWhen> kWhen = {
        {"auto", ColourWhen::Auto}, {"always", ColourWhen::Always}, {"never", ColourWhen::Never}};
    const auto when = Value(option);
    if (!when) return false;
    const auto found = kWhen.find(*when);
    if (found == kWhen.end())
        return Fail(
            Format(Text("--color には auto、always、never のどれかを指定してください: %1"), {Echoed(*when)}));
    o.colour = found->second;
    return true;
}

bool OptionParser::Journal(const std::string& option, JournalCommand command) {
    o.journalCommand = command;
    ++journalCommands_;
    if (command == JournalCommand::UndoTo)
        return Number(option, 1, std::numeric_limits<int>::max(), o.undoTo);
    return true;
}

ParseResult ParseArguments(const std::vector<std::string>& args, const std::string& presetsFolder) {
    return OptionParser(args, presetsFolder).Run();
}

// RunCli uses this before parsing, to see whether a presets folder has to be found.
// "--save-preset=x" gives "--save-preset"; an argument without two leading dashes comes back
// whole. The result is a view into `arg` and is valid only as long as its text.
std::string_view OptionName(std::string_view arg) {
    return arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
}

// The pieces are joined at compile time, so the version macro must expand to a string literal.
std::string VersionText() { return "yotsubane-cli " YOTSUBANE_CLI_VERSION "\n"; }

} // namespace yotsubane::cli
