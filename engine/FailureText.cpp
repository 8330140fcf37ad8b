// SPDX-License-Identifier: MIT
#include "FailureText.h"

#include <cstdio>

#include "platform/Messages.h"
#include "platform/WindowsNames.h"

namespace yotsubane {

std::string FailureText(TFailure why, std::string_view character, std::string_view said) {
    switch (why) {
    case TFailure::None: return {};
    case TFailure::Other: return std::string(said);
    case TFailure::Exists: return Text("同じ名前のファイルがあります");
    case TFailure::NotFound: return Text("見つかりません（取り外されたかもしれません）");
    case TFailure::NameTooLong: return Text("名前が長すぎます");
    case TFailure::BadName:
        if (character.empty()) return Text("このボリュームでは使えない名前です");
        return Format(Text("このボリュームでは使えない文字です: '%1'"), {character});
    case TFailure::DiskFull: return Text("ディスクがいっぱいです");
    case TFailure::ReadOnly: return Text("読み取り専用です");
    case TFailure::Denied: return Text("許可がありません");
    case TFailure::Busy: return Text("ほかのプログラムが使用中です");
    case TFailure::Unsupported: return Text("このボリュームではできません");
    case TFailure::Io: return Text("装置の入出力エラーです");
    case TFailure::TakenInBatch: return Text("リストのほかのファイルがこの名前を使っています");
    case TFailure::EditedSinceUndo:
        return Text("元に戻した後に変更されたファイルです（やり直すと置き換えられるため、残しました）");
    }
    return {};
}

std::string_view FailureToken(TFailure why) {
    switch (why) {
    case TFailure::None: return "none";
    case TFailure::Exists: return "exists";
    case TFailure::NotFound: return "not_found";
    case TFailure::NameTooLong: return "name_too_long";
    case TFailure::BadName: return "bad_name";
    case TFailure::DiskFull: return "disk_full";
    case TFailure::ReadOnly: return "read_only";
    case TFailure::Denied: return "denied";
    case TFailure::Busy: return "busy";
    case TFailure::Unsupported: return "unsupported";
    case TFailure::Io: return "io";
    case TFailure::Other: return "other";
    case TFailure::TakenInBatch: return "taken_in_batch";
    case TFailure::EditedSinceUndo: return "edited_since_undo";
    }
    return "other";
}

std::string NameFailureText(TFailure why, std::string_view newName, std::string_view said) {
    const auto refused = why == TFailure::BadName ? FirstRefusedCharacter(newName) : std::nullopt;
    if (!refused) return FailureText(why, {}, said);
    const auto code = static_cast<unsigned char>(*refused);
    if (code >= 0x20) return FailureText(why, std::string_view(&*refused, 1));
    // A control character is named by its code: shown, it would break the line.
    char named[8];
    std::snprintf(named, sizeof named, "U+%04X", code);
    return FailureText(why, named);
}

std::string NotTrashedText() { return Text("上書きされるファイルをごみ箱に移せません"); }

std::string FailedFileLine(std::string_view oldName, std::string_view newName, std::string_view reason) {
    std::string line(oldName);
    if (!newName.empty() && newName != oldName) line.append(" → ").append(newName);
    if (!reason.empty()) line.append(": ").append(reason);
    return line;
}

} // namespace yotsubane
