// SPDX-License-Identifier: MIT
#include "BatchMessages.h"

namespace yotsubane {

std::string OverwriteMessage(const std::string& oldName, const std::string& newName) {
    return " " + oldName +
           " をリネームしようとしましたが、このフォルダにはリネーム後のファイル名が既に存在します。"
           "\n\nリネーム後のファイル名： " +
           newName +
           "\n\n「はい」を選択すると上書きしますが、現在のファイルは失われます。上書きしてもよろしい"
           "ですか？";
}

std::string FilesLeftMessage(const std::string& tempFolderPath) {
    return "一時ディレクトリ " + tempFolderPath +
           " に一部のファイルが残っています。\nこのファイルは元のファイル名で戻すこともできません"
           "でした。\n\nファイルが使用中で無いか確認し、手作業で移動してください。";
}

} // namespace yotsubane
