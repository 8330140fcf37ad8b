// SPDX-License-Identifier: MIT
#include "BatchMessages.h"
#include "platform/Messages.h"

namespace yotsubane {

std::string OverwriteMessage(const std::string& oldName, const std::string& newName) {
    return Format(
        Text(" %1 をリネームしようとしましたが、このフォルダにはリネーム後のファイル名が既に存在します。"
             "\n\nリネーム後のファイル名： %2"
             "\n\n「はい」を選択すると上書きしますが、現在のファイルは失われます。上書きしてもよろしい"
             "ですか？"),
        {oldName, newName});
}

std::string ReplaceEditedMessage(const std::string& by, const std::string& name) {
    return Format(
        Text("%2 は元に戻した後に変更されています。やり直すと %1 がこの名前になり、今の %2 はごみ箱に移り"
             "ます。やり直してもよろしいですか？"),
        {by, name});
}

std::string FilesLeftMessage(const std::string& tempFolderPath) {
    return Format(
        Text("一時ディレクトリ %1 に一部のファイルが残っています。\nこのファイルは元のファイル名で戻すこと"
             "もできませんでした。\n\nファイルが使用中で無いか確認し、手作業で移動してください。"),
        {tempFolderPath});
}

} // namespace yotsubane
