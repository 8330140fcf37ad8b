// SPDX-License-Identifier: MIT
#include "BatchMessages.h"
#include "platform/Messages.h"

namespace yotsubane {

namespace {

// What becomes of the file there, in the question's last paragraph.
std::string FateSentence(const TOverwriteFate& fate) {
    switch (fate.kind) {
    case TOverwriteFate::Kind::Trash: return Text("現在のファイルはごみ箱に移ります（元に戻すで戻せます）。");
    case TOverwriteFate::Kind::Folder:
        return Format(
            Text("このドライブにはごみ箱が無いので、現在のファイルは %1 に移ります（元に戻すで戻せま"
                 "す）。"),
            {fate.folder});
    case TOverwriteFate::Kind::Deleted: return Text("現在のファイルは完全に削除され、元に戻せません。");
    }
    return {};
}

} // namespace

std::string OverwriteMessage(const std::string& oldName, const std::string& newName,
                             const TOverwriteFate& fate) {
    return Format(
        Text(" %1 をリネームしようとしましたが、このフォルダにはリネーム後のファイル名が既に存在します。"
             "\n\nリネーム後のファイル名： %2"
             "\n\n「はい」を選択すると上書きします。%3上書きしてもよろしいですか？"),
        {oldName, newName, FateSentence(fate)});
}

std::string ReplaceEditedMessage(const std::string& by, const std::string& name, const TOverwriteFate& fate) {
    return Format(Text("%2 は元に戻した後に変更されています。やり直すと %1 がこの名前になります。%3やり直して"
                       "もよろしいですか？"),
                  {by, name, FateSentence(fate)});
}

std::string FilesLeftMessage(const std::string& tempFolderPath) {
    return Format(Text("一部のファイルが一時フォルダ %1 に残りました。新しい名前にも元の名前にも移せなかった"
                       "ファイルで、名前も内容もそのままです。"),
                  {tempFolderPath});
}

} // namespace yotsubane
