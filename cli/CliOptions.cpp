// SPDX-License-Identifier: MIT
#include "CliOptions.h"
#include "platform/Messages.h"

#include <charconv>
#include <functional>
#include <limits>
#include <map>

#include "CliVersion.h"
#include "EchoText.h"
#include "engine/TimeAndAttributes.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/Settings.h"

namespace yotsubane::cli {
namespace {

std::optional<int> ToInt(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
    return static_cast<int>(value);
}

class Parser {
public:
    Parser(const std::vector<std::string>& args, const std::string& presetsFolder) : args_(args) {
        options_.presetsFolder = presetsFolder;
    }

    ParseResult Run() {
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
            if (help_) return HelpRequested{};
            if (version_) return VersionRequested{};
        }
        if (journalCommands_ > 1)
            return UsageError{
                Text("--undo、--redo、--undo-to、--history、--recover は一つだけ指定してください")};
        if (options_.json && options_.journalCommand != JournalCommand::History) {
            if (options_.journalCommand != JournalCommand::None)
                return UsageError{Text("--json は --undo / --recover と同時に指定できません")};
            options_.dryRun = true; // the plan is all it can show
        }
        if (options_.listPresets || options_.savePreset) {
            if (options_.listPresets && options_.savePreset)
                return UsageError{Text("--save-preset と --list-presets は同時に指定できません")};
            // Nothing is renamed, so no folder is needed.
            return options_;
        }
        if (folders.size() != 1)
            return UsageError{folders.empty() ? Text("フォルダを指定してください")
                                              : Text("フォルダは一つだけ指定してください")};
        options_.folder = folders.front();
        if (timeAbsolute_ && timeRelative_)
            return UsageError{Text("--time と --shift-hours / --shift-minutes は同時に指定できません")};
        if (timeAbsolute_ && timeFromTaken_)
            return UsageError{Text("--time と --time-from-taken は同時に指定できません")};
        if (options_.noTrash && options_.overwrite != OverwritePolicy::Yes)
            return UsageError{Text("--no-trash は --overwrite yes と一緒に指定してください")};
        if (options_.journalCommand != JournalCommand::None) {
            if (options_.noUndo)
                return UsageError{Text("--no-undo は --undo / --recover と同時に指定できません")};
            return options_;
        }
        if (!AnyOptionOn(options_.settings))
            return UsageError{Text("変更する内容がありません（--seq、--prefix などを指定してください）")};
        return options_;
    }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::optional<std::string> Value(const std::string& option) {
        if (inlineValue_) {
            std::optional<std::string> value = std::move(inlineValue_);
            inlineValue_.reset();
            return value;
        }
        if (pos_ >= args_.size()) {
            Fail(Format(Text("%1 には値が必要です"), {option}));
            return std::nullopt;
        }
        return args_[pos_++];
    }

    bool Number(const std::string& option, long long low, long long high, int& field) {
        const auto text = Value(option);
        if (!text) return false;
        const auto value = ToInt(*text, low, high);
        if (!value)
            return Fail(Format(Text("%1 には %2 から %3 までの整数を指定してください: %4"),
                               {option, std::to_string(low), std::to_string(high), Echoed(*text)}));
        field = *value;
        return true;
    }

    // 1 for the first word, 2 for the second: the settings' own values.
    bool Choice(const std::string& option, const char* first, const char* second, int& field) {
        const auto word = Value(option);
        if (!word) return false;
        if (*word != first && *word != second)
            return Fail(Format(Text("%1 には %2 か %3 を指定してください: %4"),
                               {option, first, second, Echoed(*word)}));
        field = *word == first ? 1 : 2;
        return true;
    }

    bool TextValue(const std::string& option, std::string& field) {
        const auto text = Value(option);
        if (!text) return false;
        field = *text;
        return true;
    }

    bool LongOption(const std::string& arg);
    bool ShortOptions(const std::string& arg);
    bool Option(const std::string& arg);
    bool SettingsFileOption(const std::string& arg, bool& known);
    bool PresetOption(const std::string& arg, bool& known);
    bool LoadPreset(const std::string& name);
    bool ListingOption(const std::string& arg, bool& known);
    bool NameOption(const std::string& arg, bool& known);
    bool ConversionOption(const std::string& arg, bool& known);
    bool TimeOption(const std::string& arg, bool& known);
    bool RunOption(const std::string& arg, bool& known);

    const std::vector<std::string>& args_;
    std::size_t pos_ = 0;
    CliOptions options_;
    std::string error_;
    // The value written after "=" in the argument being read.
    std::optional<std::string> inlineValue_;
    bool help_ = false;
    bool version_ = false;
    // Set by the options given after the last --settings; a settings file
    // may carry any of these, and options after it override them.
    bool timeAbsolute_ = false;
    bool timeRelative_ = false;
    bool timeFromTaken_ = false;
    bool caseGiven_ = false;
    int journalCommands_ = 0;
};

// "--opt value" or "--opt=value"; an "=" given to an option that takes no
// value, or two values, is refused rather than dropped.
bool Parser::LongOption(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (equals != std::string::npos) {
        if (name == "--replace" || name == "--regex")
            return Fail(Format(Text("%1 は = を使わず %1 FROM TO の形で指定してください: %2"),
                               {Echoed(name), Echoed(arg)}));
        inlineValue_ = arg.substr(equals + 1);
    }
    const bool ok = Option(name);
    if (ok && inlineValue_) return Fail(Format(Text("%1 は値を取りません: %2"), {Echoed(name), Echoed(arg)}));
    return ok;
}

// Short forms of the common options, which take no value; several may share
// one dash ("-nq").
bool Parser::ShortOptions(const std::string& arg) {
    static const std::map<char, const char*> kShort = {{'n', "--dry-run"}, {'y', "--yes"},
                                                       {'q', "--quiet"},   {'0', "--null"},
                                                       {'V', "--version"}, {'h', "--help"}};
    for (const char letter : arg.substr(1))
        if (!kShort.contains(letter)) return Fail(Format(Text("不明なオプションです: %1"), {Echoed(arg)}));
    for (const char letter : arg.substr(1))
        if (!Option(kShort.at(letter))) return false;
    return true;
}

bool Parser::Option(const std::string& arg) {
    if (arg == "--help") return help_ = true;
    if (arg == "--version") return version_ = true;
    bool known = true;
    for (auto group :
         {&Parser::SettingsFileOption, &Parser::PresetOption, &Parser::ListingOption, &Parser::NameOption,
          &Parser::ConversionOption, &Parser::TimeOption, &Parser::RunOption}) {
        known = true;
        const bool ok = (this->*group)(arg, known);
        if (known) return ok;
    }
    return Fail(Format(Text("不明なオプションです: %1"), {Echoed(arg)}));
}

// Every option of the file's "Settings" section, in place of those so far.
bool Parser::SettingsFileOption(const std::string& arg, bool& known) {
    if (arg != "--settings") {
        known = false;
        return false;
    }
    const auto path = Value(arg);
    if (!path) return false;
    try {
        const TIniFile ini(*path);
        if (!ini.Loaded()) return Fail(Format(Text("設定ファイルを読み込めません: %1"), {Echoed(*path)}));
        // Without the section nothing would be taken from the file, and the
        // run would rename with options the user never gave.
        if (!ini.HasSection(kSettingsSection))
            return Fail(Format(Text("設定ファイルに [%1] セクションがありません: %2"),
                               {kSettingsSection, Echoed(*path)}));
        options_.settings = ReadRenameSettings(ini, CurrentDatetimeText());
    } catch (const TSettingsReadError& e) {
        return Fail(e.what());
    }
    timeAbsolute_ = timeRelative_ = timeFromTaken_ = caseGiven_ = false;
    return true;
}

bool Parser::PresetOption(const std::string& arg, bool& known) {
    if (arg == "--list-presets") return options_.listPresets = true;
    if (arg != "--preset" && arg != "--save-preset") {
        known = false;
        return false;
    }
    const auto name = Value(arg);
    if (!name) return false;
    if (const auto problem = PresetNameProblem(*name); !problem.empty())
        return Fail(problem + ": " + Echoed(*name));
    if (arg == "--save-preset") {
        options_.savePreset = *name;
        return true;
    }
    return LoadPreset(*name);
}

// Every option of the preset, in place of those so far, as --settings.
bool Parser::LoadPreset(const std::string& name) {
    try {
        const auto settings = TPresetStore(options_.presetsFolder).Load(name, CurrentDatetimeText());
        if (!settings) return Fail(Format(Text("プリセットがありません: %1"), {Echoed(name)}));
        options_.settings = *settings;
    } catch (const TSettingsReadError& e) {
        return Fail(e.what());
    }
    timeAbsolute_ = timeRelative_ = timeFromTaken_ = caseGiven_ = false;
    return true;
}

bool Parser::ListingOption(const std::string& arg, bool& known) {
    if (arg == "--mask") return TextValue(arg, options_.mask);
    if (arg == "--desc") return options_.descending = true;
    if (arg == "--order") {
        std::string file;
        if (!TextValue(arg, file)) return false;
        options_.orderFile = file;
        return true;
    }
    if (arg == "--sort") {
        static const std::map<std::string, TSortOrder> kSorts = {
            {"name", TSortOrder::soName},  {"ext", TSortOrder::soExt},   {"size", TSortOrder::soSize},
            {"time", TSortOrder::soTime},  {"attr", TSortOrder::soAttr}, {"natural", TSortOrder::soNatural},
            {"taken", TSortOrder::soTaken}};
        const auto key = Value(arg);
        if (!key) return false;
        const auto found = kSorts.find(*key);
        if (found == kSorts.end())
            return Fail(Format(
                Text(
                    "--sort には name、ext、size、time、attr、natural、taken のどれかを指定してください: %1"),
                {Echoed(*key)}));
        options_.sort = found->second;
        return true;
    }
    known = false;
    return false;
}

bool Parser::NameOption(const std::string& arg, bool& known) {
    TRenameSettings& s = options_.settings;
    if (arg == "--seq") return s.Sequence = s.AppendSeq = true;
    if (arg == "--base") {
        s.Sequence = true;
        s.AppendSeq = false;
        return TextValue(arg, s.BaseFileName);
    }
    if (arg == "--digits") return Number(arg, kMinNumberLength, kMaxNumberLength, s.NumberLength);
    if (arg == "--start") return Number(arg, kMinStartNumber, kMaxStartNumber, s.StartNumber);
    if (arg == "--auto-digits") return s.AutoUpDigit = true;
    if (arg == "--step") return Number(arg, kMinNumberStep, kMaxNumberStep, s.NumberStep);
    if (arg == "--number-first") return s.NumberFirst = true;
    if (arg == "--prefix") return (s.Prefix = true) && TextValue(arg, s.Prefix_Value);
    if (arg == "--suffix") return (s.Suffix = true) && TextValue(arg, s.Suffix_Value);
    if (arg == "--replace" || arg == "--regex") {
        s.Replace = true;
        s.Replace_Regex = arg == "--regex";
        return TextValue(arg, s.Replace_Before) && TextValue(arg, s.Replace_After);
    }
    if (arg == "--first") return s.Replace_First = true;
    if (arg == "--upper" || arg == "--lower") {
        if (caseGiven_) return Fail(Text("--upper と --lower は同時に指定できません"));
        caseGiven_ = s.UpperLower = true;
        s.UpperLowerIndex = arg == "--upper" ? 0 : 1;
        return true;
    }
    if (arg == "--ext") return (s.Extension = true) && TextValue(arg, s.Extention_Value);
    if (arg == "--date-name") return (s.DateName = true) && TextValue(arg, s.DateName_Format);
    if (arg == "--date-source") {
        const auto word = Value(arg);
        if (!word) return false;
        if (*word != "taken" && *word != "modified")
            return Fail(
                Format(Text("%1 には taken か modified を指定してください: %2"), {arg, Echoed(*word)}));
        s.DateName_Source = *word == "taken" ? kDateFromTaken : kDateFromModified;
        return true;
    }
    known = false;
    return false;
}

bool Parser::ConversionOption(const std::string& arg, bool& known) {
    TRenameSettings& s = options_.settings;
    if (arg == "--normalize") return Choice(arg, "nfc", "nfd", s.Normalization);
    if (arg == "--width") return Choice(arg, "full", "half", s.WidthConversion);
    if (arg == "--kana") return Choice(arg, "hiragana", "katakana", s.KanaConversion);
    if (arg == "--unicode-case") return s.UnicodeCase = true;
    known = false;
    return false;
}

bool Parser::TimeOption(const std::string& arg, bool& known) {
    TRenameSettings& s = options_.settings;
    if (arg == "--time") {
        s.Timestamp = true;
        s.TimestampType = 0;
        s.TimestampFromTaken = false;
        timeAbsolute_ = true;
        if (!TextValue(arg, s.Datetime)) return false;
        if (!ParseDatetimeField(s.Datetime))
            return Fail(
                Format(Text("--time には \"yyyy/mm/dd hh:nn:ss\" の形で正しい日時を指定してください: %1"),
                       {Echoed(s.Datetime)}));
        return true;
    }
    if (arg == "--shift-hours" || arg == "--shift-minutes") {
        s.Timestamp = true;
        s.TimestampType = 1;
        timeRelative_ = true;
        return Number(arg, INT32_MIN, INT32_MAX, arg == "--shift-hours" ? s.TimestampHour : s.TimestampMin);
    }
    // The shift options, before or after, then move the time taken.
    if (arg == "--time-from-taken") return s.Timestamp = s.TimestampFromTaken = timeFromTaken_ = true;
    if (arg == "--attr") {
        const auto letters = Value(arg);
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
                return Fail(Format(Text("--attr には R、H、S、A の文字だけを指定してください: %1"),
                                   {Echoed(*letters)}));
            }
        }
        return true;
    }
    known = false;
    return false;
}

bool Parser::RunOption(const std::string& arg, bool& known) {
    if (arg == "--dry-run") return options_.dryRun = true;
    if (arg == "--yes") return options_.acceptDigits = true;
    if (arg == "--quiet") return options_.quiet = true;
    if (arg == "--null") return options_.nullSeparated = true;
    if (arg == "--json") return options_.json = true;
    if (arg == "--no-undo") return options_.noUndo = true;
    if (arg == "--no-trash") return options_.noTrash = true;
    static const std::map<std::string, JournalCommand> kCommands = {{"--undo", JournalCommand::Undo},
                                                                    {"--redo", JournalCommand::Redo},
                                                                    {"--undo-to", JournalCommand::UndoTo},
                                                                    {"--history", JournalCommand::History},
                                                                    {"--recover", JournalCommand::Recover}};
    if (const auto command = kCommands.find(arg); command != kCommands.end()) {
        options_.journalCommand = command->second;
        ++journalCommands_;
        if (command->second == JournalCommand::UndoTo)
            return Number(arg, 1, std::numeric_limits<int>::max(), options_.undoTo);
        return true;
    }
    if (arg == "--overwrite") {
        const auto mode = Value(arg);
        if (!mode) return false;
        if (*mode == "ask")
            options_.overwrite = OverwritePolicy::Ask;
        else if (*mode == "yes")
            options_.overwrite = OverwritePolicy::Yes;
        else if (*mode == "no")
            options_.overwrite = OverwritePolicy::No;
        else
            return Fail(Format(Text("--overwrite には ask、yes、no のどれかを指定してください: %1"),
                               {Echoed(*mode)}));
        return true;
    }
    known = false;
    return false;
}

} // namespace

ParseResult ParseArguments(const std::vector<std::string>& args, const std::string& presetsFolder) {
    return Parser(args, presetsFolder).Run();
}

std::string_view OptionName(std::string_view arg) {
    return arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
}

std::string VersionText() { return "yotsubane-cli " YOTSUBANE_CLI_VERSION "\n"; }

std::string UsageText() {
    return Text(R"(使い方: yotsubane-cli [オプション] [--] フォルダ

フォルダのファイルを一度にリネームします。名前は一時フォルダを通して変わるので、
同じ一覧の中で名前を入れ替えることもできます。

一覧:
  --mask TEXT           対象のマスク（";" で区切って複数、既定 "*.*"）
  --sort KEY            name、ext、size、time、attr、natural（自然順: 数字は数として）、
                        taken（撮影日時）で並べる（既定 name）
  --desc                逆順に並べる
  --order FILE          一覧の代わりに FILE の名前を一行ずつこの順で使う（"-" は標準入力、
                        同じ名前が二度あれば何もしない）
名前:
  --seq                 ファイル名の後ろに連番を付ける
  --base NAME           ファイル名を NAME と連番にする（--seq を含む）
  --digits N            連番の桁数（1〜100、既定 6）
  --start N             最初の番号（0〜999999、既定 0）
  --auto-digits         桁が足りなければ自動で増やす
  --step N              次のファイルの番号に足す数（-999999〜999999、既定 1。負の数なら
                        最後の番号が 0 以上になる開始番号が要る）
  --number-first        連番を名前の前（接頭語の後ろ）に付ける
  --prefix TEXT         前に付ける文字列
  --suffix TEXT         後ろに付ける文字列
  --replace FROM TO     FROM を TO に置き換える（英字の大小は区別しない）
  --regex FROM TO       正規表現 FROM（Perl の書き方）に合う所を TO に置き換える（$1、
                        ${name}、$0 で合った所を使う。大小は (?i) で区別しない）
  --first               置換を最初に合った所だけにする
  --upper / --lower     英字を大文字 / 小文字にする
  --ext TEXT            拡張子を TEXT にする
  --date-name FORMAT    名前を日時から作る（yyyy yy mm m dd d hh h nn n ss s zzz、
                        "..." の中はそのまま。例 "yyyymmdd_hhnnss"）。他の名前の
                        オプションはその名前に効き、--base なら NAME の代わりになる
  --date-source taken|modified  --date-name の日時（既定 taken: 撮影日時、無ければ更新日時）
変換（名前と拡張子に、正規化、幅、かな、大文字 / 小文字の順で）:
  --normalize nfc|nfd   Unicode 正規化（nfc: macOS から来た分解済みの名前を合成）
  --width full|half     英数字・記号・カタカナを全角 / 半角にする（ｶﾞ ↔ ガ）
  --kana hiragana|katakana  カタカナをひらがなに / ひらがなをカタカナにする
  --unicode-case        --upper / --lower を英字以外（Ü、Σ、全角の Ａ など）にも効かせる
日時と属性:
  --time "yyyy/mm/dd hh:nn:ss"   更新日時をこの日時にする
  --shift-hours N       更新日時を N 時間ずらす
  --shift-minutes N     更新日時を N 分ずらす
  --time-from-taken     更新日時を撮影日時にする（無いファイルはそのまま。ずらす指定
                        （--shift-hours / --shift-minutes）があればその後でずらす）
  --attr LETTERS        属性をちょうど R（読み取り専用）、H、S、A にする（"" で全て解除）
設定:
  --settings FILE       設定ファイル（yotsubane.ini）のオプションを全て使う
                        （後に書いたオプションはその値だけを変える）
  --preset NAME         保存したプリセット NAME のオプションを全て使う（--settings と同じく、
                        後に書いたオプションはその値だけを変える）
  --save-preset NAME    このコマンド行のオプションをプリセット NAME として保存する
                        （--preset / --settings で読んだ分も含む。リネームはしない）
  --list-presets        保存したプリセットの名前を一行に一つ表示する
実行:
  -n, --dry-run         名前の一覧（元の名前、タブ、新しい名前、問題があればタブと
                        exists、duplicate、invalid、case、missing）を表示するだけで何も
                        変えない（撮影日時が要るのに無いファイルは、4 つ目の欄に
                        「(更新日時)」）。終了コードは、全てリネームできれば 0、問題の
                        あるファイルがあれば 1
                        （--undo、--redo、--undo-to、--recover と一緒なら、行う移動を
                        表示するだけ）
  -0, --null            名前を改行ではなく NUL で区切る（--order の入力と --dry-run
                        の出力の各行の終わり。find -print0 と組み合わせる）
      --json            名前の一覧を JSON Lines で表示する（--dry-run を含む）:
                        ファイルごとに {"old","new","status","fallback"}、最後に
                        {"summary":{"renamed","unchanged","problems"}}
                        （--history と一緒なら、履歴を一件一行で）
  -y, --yes             連番の桁を広げる確認に「はい」と答える
  --overwrite ask|yes|no 既存のファイルを上書きするか（既定 ask: 端末で尋ね、端末が無ければ上書きしない）
  --no-trash            上書きされるファイルをごみ箱に移さず削除する（--overwrite yes と一緒に）
  --no-undo             元に戻すための記録を残さない（--undo でも --recover でも戻せなくなる）
  -q, --quiet           進み具合と集計を表示しない
  -V, --version         バージョンを表示する
  -h, --help            この説明を表示する
元に戻す:
  --undo                フォルダのリネームを一つ元に戻す（もう一度でその前のリネームも）
  --redo                元に戻したリネームを一つやり直す
  --undo-to N           履歴の N 番の前まで、新しいものから順に元に戻す
  --history             フォルダの履歴を新しい順に表示する（番号、日時、ファイル数、内容。
                        元に戻したものには undone）。履歴は一つのフォルダに 100 件まで
  --recover             中断されたリネームを元に戻す（途中で止まっても、もう一度で続きから）

プリセットは ~/.config/yotsubane/presets/（$XDG_CONFIG_HOME があればその下、Windows では
yotsubane.ini と同じフォルダの presets）に NAME.ini として置きます。

--order と --settings のファイルは UTF-8（BOM 付きも可）か、BOM 付きの UTF-16 で読みます
（メモ帳の「Unicode」も）。

値を一つ取るオプションは --mask=*.txt の形でも書けます（--prefix= は空の値）。
--replace と --regex は --replace FROM TO の形だけです。短いオプションは -nq の
ようにまとめて書けます。

端末に表示する名前の制御文字は \n、\t、\xHH の形で、\ は \\ で表します
（Windows では \ はそのまま）。端末でない出力では名前はそのままなので、タブか
改行を含む名前は --dry-run の行に書けません: -0（タブは不可）か --json を使って
ください（使わなければ何も表示せず終了コード 2）。端末では問題の語を赤で表します
（NO_COLOR があれば色なし。Windows では色なし）。

終了コード:
  0                     全て完了（--dry-run では、全てのファイルをリネームできる。
                        --undo、--redo、--undo-to では全て戻せた）
  1                     失敗、一時フォルダに残ったファイル、または時刻・属性を変えられ
                        なかったファイルあり（--dry-run では、問題のあるファイルあり。
                        --undo、--redo、--undo-to では戻せないファイルがあるか、戻す
                        リネームが無い）
  2                     使い方の誤り、正しくないマスク、受け付けない --order、または
                        履歴に無い --undo-to の番号
  3                     桁の確認に「いいえ」
  128 + シグナル番号    中断（Ctrl+C で 130、SIGTERM で 143、SIGHUP で 129。Windows では 130）
)");
}

} // namespace yotsubane::cli
