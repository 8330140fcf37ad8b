// SPDX-License-Identifier: MIT
// --help, made from the option table, in lines of at most 78 display
// columns in either language (a terminal of 80 and a man page's margins), laid out as help2man reads it: headings ending in ":",
// and "  -x, --long VALUE  text" entries.
#include "CliOptions.h"
#include "platform/Messages.h"

#include "HelpLayout.h"
#include "OptionTable.h"

namespace yotsubane::cli {
namespace {

constexpr std::size_t kWidth = 78;
constexpr std::size_t kColumn = 26; // where the texts of entries start

std::string Paragraph(std::string_view text) {
    std::string block;
    for (const auto& line : WrapText(text, kWidth)) block.append(line).append("\n");
    return block;
}

std::string Options() {
    std::string help;
    bool first = true;
    OptionSection section{};
    for (const OptionSpec& option : OptionTable()) {
        if (first || option.section != section) help += SectionTitle(option.section) + "\n";
        first = false;
        section = option.section;
        help += TableEntry(OptionLabel(option), option.help, kColumn, kWidth);
    }
    return help;
}

std::string ExitStatuses() {
    const std::pair<const char*, const char*> statuses[] = {
        {"0", Text("全て完了: 一覧の全てのファイルが新しい名前（と時刻・属性）になった、または元からその名前"
                   "（--dry-run では全てリネームできる。--undo、--redo、--undo-to では全て戻せた）")},
        {"1",
         Text("新しい名前にならなかったファイルがある: 上書きしなかった、失敗、一時フォルダに残った、"
              "見つからない、または時刻・属性を変えられなかった。それぞれ標準エラーに名前と理由を表示する"
              "（--dry-run では問題のあるファイルあり。--undo などでは戻せないファイルがあるか、戻す"
              "リネームが無い）")},
        {"2", Text("使い方の誤り、正しくないマスク、受け付けない --order、フォルダの代わりのファイル、または"
                   "履歴に無い --undo-to の番号（何も変えない）")},
        {"3", Text("桁の確認に「いいえ」")},
        {"128+N",
         Text("シグナル N で中断（Ctrl+C で 130、SIGTERM で 143、SIGHUP で 129。Windows では 130）")},
    };
    std::string help = Text("終了コード:") + std::string("\n");
    for (const auto& [status, text] : statuses) help += TableEntry(status, text, kColumn, kWidth);
    return help;
}

} // namespace

std::string UsageText() {
    std::string help = Text("使い方: yotsubane-cli [オプション] [--] フォルダ") + std::string("\n\n");
    help += Paragraph(Text("フォルダのファイルを一度にリネームします。名前は一時フォルダを通して変わるので、"
                           "同じ一覧の中で名前を入れ替えることもできます。")) +
            "\n";
    help += Options() + "\n";
    for (const char* text :
         {Text("プリセットは ~/.config/yotsubane/presets/（$XDG_CONFIG_HOME があればその下、Windows では "
               "yotsubane.ini と同じフォルダの presets）に NAME.ini として置きます。"),
          Text("--order と --settings のファイルは UTF-8（BOM 付きも可）か、BOM 付きの UTF-16 で読みます"
               "（メモ帳の「Unicode」も）。"),
          Text("値を一つ取るオプションは --mask=*.txt の形でも書けます（--prefix= は空の値）。- で始まる値は "
               "--ext=-n のように = の後に書きます（数は --step -1 のままで可）。--replace と --regex は "
               "--replace FROM TO の形だけで、二つの値をそのまま取ります。短いオプションは -nq のように"
               "まとめて書けます。"),
          Text("端末に表示する名前の制御文字は \\n、\\t、\\xHH の形で、\\ は \\\\ で表します（Windows では "
               "\\ は"
               "そのまま）。端末でない出力では名前はそのままなので、タブか改行を含む名前は --dry-run の行に"
               "書けません: -0（タブは不可）か --json を使ってください（使わなければ何も表示せず終了コード "
               "2）。"
               "Windows では --color always のときだけ色を付けます。"),
          Text("表示の言語は環境変数 YOTSUBANE_LANG（ja か en）で決まります。無ければ Windows では表示言語、"
               "ほかでは LANGUAGE、LC_ALL、LC_MESSAGES、LANG の最初に設定されたもので、ja で始まれば日本語、"
               "それ以外は英語です。")})
        help += Paragraph(text) + "\n";
    return help + ExitStatuses();
}

} // namespace yotsubane::cli
