// SPDX-License-Identifier: MIT
#include "OptionTable.h"
#include "platform/Messages.h"

#include "OptionParser.h"
#include "listing/MaskMatcher.h"
#include "platform/TextConvert.h"

namespace yotsubane::cli {
namespace {

using P = OptionParser;
using V = OptionValue;
using S = OptionSection;

std::vector<OptionSpec> ListingOptions() {
    return {
        {0, "--mask", "TEXT", V::Text, S::List, Text("対象のマスク（\";\" で区切って複数、既定 \"*.*\"）"),
         [](P& p, const std::string& n) { return p.TextValue(n, p.o.mask); }},
        {0, "--filter-regex", "PATTERN", V::Text, S::List,
         Text("マスクの代わりに正規表現 PATTERN（Perl の書き方、名前のどこかに合えばよい。大小は (?i) "
              "で区別しない）"
              "に合うファイルを一覧に入れる"),
         [](P& p, const std::string& n) {
             std::string pattern;
             if (!p.TextValue(n, pattern)) return false;
             p.o.mask = std::string(kRegexMaskPrefix) + pattern;
             return true;
         }},
        {0, "--sort", "KEY", V::Text, S::List,
         Text("並べ方（既定 name）:\nname、ext、size、time、attr、natural（自然順: 数字は数として）、"
              "taken（撮影日時）"),
         [](P& p, const std::string& n) { return p.Sort(n); }},
        {0, "--desc", "", V::None, S::List, Text("逆順に並べる"),
         [](P& p, const std::string&) { return p.o.descending = true; }},
        {'a', "--all", "", V::None, S::List,
         Text("\".\" で始まるファイルも一覧に入れる（既定では入れないが、新しい名前との衝突は調べる。"
              "Windows では常に入れる）"),
         [](P& p, const std::string&) { return p.o.all = true; }},
        {0, "--order", "FILE", V::Text, S::List,
         Text("一覧の代わりに FILE の名前を一行ずつこの順で使う（\"-\" は標準入力、同じ名前が二度あれば"
              "何もしない）"),
         [](P& p, const std::string& n) {
             std::string file;
             if (!p.TextValue(n, file)) return false;
             p.o.orderFile = file;
             return true;
         }},
    };
}

// The folders under the folder, and folders as items.
std::vector<OptionSpec> TreeOptions() {
    return {
        {'r', "--recursive", "", V::None, S::List,
         Text("サブフォルダーのファイルも一覧に入れる（各ファイルは自分のフォルダの中で名前が変わる。"
              "フォルダへのリンクはたどらない）"),
         [](P& p, const std::string&) {
             if (!p.o.depth) p.o.depth = kWholeTree;
             return true;
         }},
        {0, "--depth", "N", V::Number, S::List, Text("サブフォルダーを N 階層まで読む（--recursive を含む）"),
         [](P& p, const std::string& n) {
             int depth = 0;
             if (!p.Number(n, 0, 1000000, depth)) return false;
             p.o.depth = depth;
             return true;
         }},
        {0, "--folders", "", V::None, S::List,
         Text("フォルダも一覧に入れる（名前全体が名前で拡張子はない。中のものの後で名前を変える）"),
         [](P& p, const std::string&) { return p.o.folderItems = true; }},
        {0, "--only-folders", "", V::None, S::List, Text("フォルダだけを一覧に入れる（--folders を含む）"),
         [](P& p, const std::string&) { return p.o.folderItems = p.o.onlyFolders = true; }},
    };
}

// The sequence number and how it counts.
std::vector<OptionSpec> SequenceOptions() {
    return {
        {0, "--seq", "", V::None, S::Names, Text("ファイル名の後ろに連番を付ける"),
         [](P& p, const std::string&) { return p.o.settings.Sequence = p.o.settings.AppendSeq = true; }},
        {0, "--base", "NAME", V::Text, S::Names, Text("ファイル名を NAME と連番にする（--seq を含む）"),
         [](P& p, const std::string& n) {
             p.o.settings.Sequence = true;
             p.o.settings.AppendSeq = false;
             return p.TextValue(n, p.o.settings.BaseFileName);
         }},
        {0, "--digits", "N", V::Number, S::Names, Text("連番の桁数（1〜100、既定 6）"),
         [](P& p, const std::string& n) {
             return p.Number(n, kMinNumberLength, kMaxNumberLength, p.o.settings.NumberLength);
         }},
        {0, "--start", "N", V::Number, S::Names, Text("最初の番号（0〜999999、既定 0）"),
         [](P& p, const std::string& n) {
             return p.Number(n, kMinStartNumber, kMaxStartNumber, p.o.settings.StartNumber);
         }},
        {0, "--auto-digits", "", V::None, S::Names, Text("桁が足りなければ自動で増やす"),
         [](P& p, const std::string&) { return p.o.settings.AutoUpDigit = true; }},
        {0, "--step", "N", V::Number, S::Names,
         Text("連番の増分: 次のファイルの番号に足す数（-999999〜999999、既定 1。負の数なら最後の番号が 0 "
              "以上になる開始番号が要る）"),
         [](P& p, const std::string& n) {
             return p.Number(n, kMinNumberStep, kMaxNumberStep, p.o.settings.NumberStep);
         }},
        {0, "--number-first", "", V::None, S::Names, Text("連番を名前の前（接頭語の後ろ）に付ける"),
         [](P& p, const std::string&) { return p.o.settings.NumberFirst = true; }},
        {0, "--number-per-folder", "", V::None, S::Names,
         Text("--recursive で、連番をフォルダごとに最初の番号から始める（既定は一覧全体で続けて数える）"),
         [](P& p, const std::string&) { return p.o.numberPerFolder = true; }},
    };
}

// What is added to, replaced in or made of the name.
std::vector<OptionSpec> NameTextOptions() {
    return {
        {0, "--prefix", "TEXT", V::Text, S::Names, Text("前に付ける文字列"),
         [](P& p, const std::string& n) {
             return (p.o.settings.Prefix = true) && p.TextValue(n, p.o.settings.Prefix_Value);
         }},
        {0, "--suffix", "TEXT", V::Text, S::Names, Text("後ろに付ける文字列"),
         [](P& p, const std::string& n) {
             return (p.o.settings.Suffix = true) && p.TextValue(n, p.o.settings.Suffix_Value);
         }},
        {0, "--replace", "FROM TO", V::Pair, S::Names,
         Text("FROM を TO に置き換える（英字の大小は区別しない）"),
         [](P& p, const std::string& n) {
             p.o.settings.Replace = true;
             p.o.settings.Replace_Regex = false;
             return p.TextValue(n, p.o.settings.Replace_Before) && p.TextValue(n, p.o.settings.Replace_After);
         }},
        {0, "--regex", "FROM TO", V::Pair, S::Names,
         Text("正規表現 FROM（Perl の書き方）に合う所を TO に置き換える（$1、${name}、$0 で合った所を使う。"
              "大小は (?i) で区別しない）"),
         [](P& p, const std::string& n) {
             p.o.settings.Replace = p.o.settings.Replace_Regex = true;
             return p.TextValue(n, p.o.settings.Replace_Before) && p.TextValue(n, p.o.settings.Replace_After);
         }},
        {0, "--first", "", V::None, S::Names, Text("置換を最初に合った所だけにする"),
         [](P& p, const std::string&) { return p.o.settings.Replace_First = true; }},
    };
}

// The case of the name, the written two and those by words.
std::vector<OptionSpec> CaseOptions() {
    return {
        {0, "--upper", "", V::None, S::Names, Text("英字を大文字にする"),
         [](P& p, const std::string&) { return p.Case(kCaseUpper); }},
        {0, "--lower", "", V::None, S::Names, Text("英字を小文字にする"),
         [](P& p, const std::string&) { return p.Case(kCaseLower); }},
        {0, "--title", "", V::None, S::Names,
         Text("単語ごとに先頭を大文字、残りを小文字にする（summer trip → Summer "
              "Trip。全て大文字の語はそのまま）"),
         [](P& p, const std::string&) { return p.Case(kCaseTitle); }},
        {0, "--sentence", "", V::None, S::Names,
         Text("最初の語の先頭だけ大文字、残りを小文字にする（全て大文字の語はそのまま）"),
         [](P& p, const std::string&) { return p.Case(kCaseSentence); }},
        {0, "--title-small-words", "", V::None, S::Names,
         Text("--title で a、an、the、of などの短い語を（最初と最後の語を除き）小文字のままにする"),
         [](P& p, const std::string&) { return p.o.settings.TitleSmallWords = true; }},
    };
}

// The extension, and the name made from a date.
std::vector<OptionSpec> ExtensionAndDateOptions() {
    return {
        {0, "--ext", "TEXT", V::Text, S::Names, Text("拡張子を TEXT にする（\"\" で拡張子を除く）"),
         [](P& p, const std::string& n) {
             return (p.o.settings.Extension = true) && p.TextValue(n, p.o.settings.Extention_Value);
         }},
        {0, "--date-name", "FORMAT", V::Text, S::Names,
         Text("名前を日時から作る。他の名前のオプションはその名前に効き、--base なら NAME の代わりになる。"
              "FORMAT の欄（\"...\" の中はそのまま。例 \"yyyymmdd_hhnnss\"）:\nyyyy yy mm m dd d hh h nn n "
              "ss s "
              "zzz"),
         [](P& p, const std::string& n) { return p.DateName(n); }},
        {0, "--date-source", "taken|modified", V::Text, S::Names,
         Text("--date-name の日時（既定 taken: 撮影日時、無ければ更新日時。modified: 更新日時）"),
         [](P& p, const std::string& n) { return p.DateSource(n); }},
        {0, "--name-from", "FORMAT", V::Text, S::Names,
         Text("名前をタグから作る（{artist} {album} {title} {track} {disc} {year} {genre}、写真は {make} "
              "{camera} {lens} {iso} {width} {height}。{track:02} で 2 桁。例 \"{track:02} {artist} - "
              "{title}\"）。項目のないファイルは名前を変えない"),
         [](P& p, const std::string& n) { return p.NameFrom(n); }},
    };
}

// New names given by hand, in place of what the other options make.
std::vector<OptionSpec> HandOptions() {
    return {
        {0, "--pairs", "FILE", V::Text, S::Names,
         Text("FILE の「元の名前、タブかコンマ、新しい名前」の行どおりに名前を変える（\"-\" は標準入力。"
              "表計算ソフトの CSV の引用符、UTF-8 と UTF-16 を読む。-0 なら名前を NUL で区切って交互に。"
              "一覧にない元の名前は知らせて終了コード 1）"),
         [](P& p, const std::string& n) {
             std::string file;
             if (!p.TextValue(n, file)) return false;
             p.o.pairsFile = file;
             return true;
         }},
        {0, "--strict", "", V::None, S::Names, Text("--pairs の元の名前が一つでも一覧になければ何も変えない"),
         [](P& p, const std::string&) { return p.o.strict = true; }},
        {0, "--edit", "", V::None, S::Names,
         Text("名前を一行に一つエディタ（$VISUAL、$EDITOR、無ければ editor か vi）で書き換える（他の名前の"
              "オプションがあればその結果を。N 行目が N 番目のファイル。\\ は \\\\、改行は \\n と書く）。"
              "変更の一覧を見せて一度確かめてから実行する（-y で確かめない）"),
         [](P& p, const std::string&) { return p.o.edit = true; }},
        {0, "--save-pairs", "FILE", V::Text, S::Names,
         Text(
             "変わる名前を --pairs で読める形（元の名前、タブ、新しい名前）で FILE に書く（\"-\" は標準出力。"
             "-n と一緒なら書くだけ）"),
         [](P& p, const std::string& n) {
             std::string file;
             if (!p.TextValue(n, file)) return false;
             p.o.savePairs = file;
             return true;
         }},
    };
}

std::vector<OptionSpec> ConversionOptions() {
    return {
        {0, "--normalize", "nfc|nfd", V::Text, S::Conversion,
         Text("Unicode 正規化（nfc: macOS から来た分解済みの名前を合成）"),
         [](P& p, const std::string& n) { return p.Choice(n, "nfc", "nfd", p.o.settings.Normalization); }},
        {0, "--width", "full|half", V::Text, S::Conversion,
         Text("英数字・記号・スペース・カタカナを全角 / 半角にする（ｶﾞ ↔ ガ）"),
         [](P& p, const std::string& n) {
             return p.Choice(n, "full", "half", p.o.settings.WidthConversion);
         }},
        {0, "--width-kinds", "KINDS", V::Text, S::Conversion,
         Text("--width で変える文字の種類を \",\" で区切って: "
              "kana（カタカナ）、alnum（英数字）、symbol（記号）、"
              "space（スペース）。既定は全て"),
         [](P& p, const std::string& n) { return p.WidthKinds(n); }},
        {0, "--kana", "hiragana|katakana", V::Text, S::Conversion,
         Text("カタカナをひらがなに / ひらがなをカタカナにする"),
         [](P& p, const std::string& n) {
             return p.Choice(n, "hiragana", "katakana", p.o.settings.KanaConversion);
         }},
        {0, "--unicode-case", "", V::None, S::Conversion,
         Text("英字以外（Ü、Σ、全角の Ａ など）にも --upper / --lower を効かせる"),
         [](P& p, const std::string&) { return p.o.settings.UnicodeCase = true; }},
        {0, "--ascii", "", V::None, S::Conversion,
         Text("ラテン文字の ASCII にする（crème → creme、しゃしん → shashin。漢字は中国語の読み）"),
         [](P& p, const std::string&) { return p.Transliterate(1); }},
        {0, "--romaji", "", V::None, S::Conversion,
         Text("かなだけをヘボン式のローマ字にする（しゃしん → shashin、ラーメン → ramen）"),
         [](P& p, const std::string&) { return p.Transliterate(2); }},
        {0, "--convert-ext", "", V::None, S::Conversion,
         Text("変換を拡張子にも効かせる（既定では拡張子は --upper / --lower の英字だけが変わる）"),
         [](P& p, const std::string&) { return p.o.settings.ConvertExtension = true; }},
    };
}

std::vector<OptionSpec> TimeOptions() {
    return {
        {0, "--time", "\"yyyy/mm/dd hh:nn:ss\"", V::Text, S::Time, Text("更新日時をこの日時にする"),
         [](P& p, const std::string& n) { return p.Time(n); }},
        {0, "--shift-hours", "N", V::Number, S::Time, Text("更新日時を N 時間ずらす（-9 なら 9 時間前へ）"),
         [](P& p, const std::string& n) { return p.Shift(n, p.o.settings.TimestampHour); }},
        {0, "--shift-minutes", "N", V::Number, S::Time, Text("更新日時を N 分ずらす"),
         [](P& p, const std::string& n) { return p.Shift(n, p.o.settings.TimestampMin); }},
        // The shift options, before or after, then move the time taken.
        {0, "--time-from-taken", "", V::None, S::Time,
         Text("更新日時を撮影日時にする（無いファイルはそのまま。--shift-hours / --shift-minutes があれば"
              "その後でずらす）"),
         [](P& p, const std::string&) { return p.TimeFromTaken(); }},
        {0, "--attr", "LETTERS", V::Text, S::Time,
         Text("属性をちょうど R（読み取り専用）、H、S、A にする（\"\" で全て解除）"),
         [](P& p, const std::string& n) { return p.Attributes(n); }},
    };
}

std::vector<OptionSpec> SettingsOptions() {
    return {
        {0, "--settings", "FILE", V::Text, S::Settings,
         Text("設定ファイル（yotsubane."
              "ini）のオプションを全て使う（後に書いたオプションはその値だけを変える）"),
         [](P& p, const std::string& n) { return p.SettingsFile(n); }},
        {0, "--preset", "NAME", V::Text, S::Settings,
         Text("保存したプリセット NAME のオプションを全て使う（--settings と同じく、後に書いたオプションは"
              "その値だけを変える）"),
         [](P& p, const std::string& n) { return p.Preset(n); }},
        {0, "--save-preset", "NAME", V::Text, S::Settings,
         Text("このコマンド行のオプションをプリセット NAME として保存する（--preset / --settings で読んだ分も"
              "含む。リネームはしない）"),
         [](P& p, const std::string& n) { return p.Preset(n); }},
        {0, "--list-presets", "", V::None, S::Settings, Text("保存したプリセットの名前を一行に一つ表示する"),
         [](P& p, const std::string&) { return p.o.listPresets = true; }},
    };
}

std::vector<OptionSpec> RunOptions() {
    return {
        {'n', "--dry-run", "", V::None, S::Run,
         Text("名前の一覧を表示するだけで何も変えない。各行は元の名前、タブ、新しい名前、問題があればタブと"
              "次のどれか:\nexists、duplicate、invalid、case、missing\n撮影日時が要るのに無いファイルは 4 つ"
              "目の欄が (modified)。--undo、--redo、--undo-to、--recover と一緒なら、行う移動を表示するだけ"),
         [](P& p, const std::string&) { return p.o.dryRun = true; }},
        {'0', "--null", "", V::None, S::Run,
         Text("名前を改行ではなく NUL で区切る（--order の入力と --dry-run の出力の各行の終わり。find "
              "-print0 と"
              "組み合わせる）"),
         [](P& p, const std::string&) { return p.o.nullSeparated = true; }},
        {0, "--json", "", V::None, S::Run,
         Text("名前の一覧を JSON Lines で表示する（--dry-run を含む）。ファイルごとに:\n"
              "{\"old\",\"new\",\"status\",\"fallback\"}\n最後に:\n{\"summary\":{\"renamed\",\"unchanged\","
              "\"problems\"}}\n--history と一緒なら、履歴を一件一行で"),
         [](P& p, const std::string&) { return p.o.json = true; }},
        {'y', "--yes", "", V::None, S::Run, Text("連番の桁を広げる確認と --edit の確認に「はい」と答える"),
         [](P& p, const std::string&) { return p.o.acceptDigits = true; }},
        {0, "--overwrite", "ask|yes|no", V::Text, S::Run,
         Text("既存のファイルを上書きするか（既定 ask: 端末で尋ね、端末が無ければ上書きしない）"),
         [](P& p, const std::string& n) { return p.Overwrite(n); }},
        {0, "--on-conflict", "number|ask", V::Text, S::Run,
         Text("新しい名前を他のファイルが持つか、前のファイルが取るとき: number なら拡張子の前に \" (2)\"、"
              "\" (3)\" … を付ける（既定 ask: --overwrite に従う）"),
         [](P& p, const std::string& n) { return p.OnConflict(n); }},
        {0, "--no-trash", "", V::None, S::Run,
         Text("上書きされるファイルをごみ箱に移さず削除する（--overwrite yes と一緒に）"),
         [](P& p, const std::string&) { return p.o.noTrash = true; }},
        {0, "--no-undo", "", V::None, S::Run,
         Text("元に戻すための記録を残さない（--undo でも --recover でも戻せなくなる）"),
         [](P& p, const std::string&) { return p.o.noUndo = true; }},
        {0, "--in-flight", "N", V::Number, S::Run,
         Text("共有フォルダ（NFS、SMB、sshfs など）で同時に送る移動の数（1〜64、既定 8。1 なら一つずつ）"),
         [](P& p, const std::string& n) { return p.Number(n, 1, kMaxMovesInFlight, p.o.movesInFlight); }},
        {'q', "--quiet", "", V::None, S::Run, Text("進み具合と集計を表示しない"),
         [](P& p, const std::string&) { return p.o.quiet = true; }},
        {'v', "--verbose", "", V::None, S::Run,
         Text("変えたファイルを一つずつ「元の名前 -> 新しい名前」と標準出力に表示する（名前は --dry-run と"
              "同じく端末ではエスケープする。-q があれば表示しない）"),
         [](P& p, const std::string&) { return p.o.verbose = true; }},
        {0, "--color", "WHEN", V::Text, S::Run,
         Text("問題の語を赤で表すか（既定 auto）:\nauto（端末で、NO_COLOR が空か未設定で、TERM が dumb でない"
              "とき）、always、never"),
         [](P& p, const std::string& n) { return p.Colour(n); }},
        {'V', "--version", "", V::None, S::Run, Text("バージョンを表示する"),
         [](P& p, const std::string&) { return p.version = true; }},
        {'h', "--help", "", V::None, S::Run, Text("この説明を表示する"),
         [](P& p, const std::string&) { return p.help = true; }},
    };
}

std::vector<OptionSpec> UndoOptions() {
    return {
        {0, "--undo", "", V::None, S::Undo,
         Text("フォルダのリネームを一つ元に戻す（もう一度でその前のリネームも）"),
         [](P& p, const std::string& n) { return p.Journal(n, JournalCommand::Undo); }},
        {0, "--redo", "", V::None, S::Undo, Text("元に戻したリネームを一つやり直す"),
         [](P& p, const std::string& n) { return p.Journal(n, JournalCommand::Redo); }},
        {0, "--undo-to", "N", V::Number, S::Undo, Text("履歴の N 番の前まで、新しいものから順に元に戻す"),
         [](P& p, const std::string& n) { return p.Journal(n, JournalCommand::UndoTo); }},
        {0, "--history", "", V::None, S::Undo,
         Text(
             "フォルダの履歴を新しい順に表示する（番号、日時、ファイル数、内容。元に戻したものには undone）。"
             "履歴は一つのフォルダに 100 件まで"),
         [](P& p, const std::string& n) { return p.Journal(n, JournalCommand::History); }},
        {0, "--recover", "", V::None, S::Undo,
         Text("中断されたリネームのファイルを元の名前に戻す（回復も中断されたら、もう一度で続きから）"),
         [](P& p, const std::string& n) { return p.Journal(n, JournalCommand::Recover); }},
    };
}

} // namespace

std::vector<OptionSpec> OptionTable() {
    std::vector<OptionSpec> table;
    for (auto group :
         {ListingOptions, TreeOptions, SequenceOptions, NameTextOptions, CaseOptions, ExtensionAndDateOptions,
          HandOptions, ConversionOptions, TimeOptions, SettingsOptions, RunOptions, UndoOptions}) {
        auto options = group();
        table.insert(table.end(), options.begin(), options.end());
    }
    return table;
}

std::string SectionTitle(OptionSection section) {
    switch (section) {
    case S::List: return Text("一覧:");
    case S::Names: return Text("名前:");
    case S::Conversion: return Text("変換（名前に、ASCII / ローマ字、正規化、幅、かな、大小の順で）:");
    case S::Time: return Text("日時と属性:");
    case S::Settings: return Text("設定:");
    case S::Run: return Text("実行:");
    case S::Undo: return Text("元に戻す:");
    }
    return {};
}

std::string OptionLabel(const OptionSpec& option) {
    std::string label = option.letter ? std::string{'-', option.letter, ',', ' '} : std::string(4, ' ');
    label += option.name;
    if (!option.valueName.empty()) label.append(" ").append(option.valueName);
    return label;
}

} // namespace yotsubane::cli
