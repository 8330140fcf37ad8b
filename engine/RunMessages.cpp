// SPDX-License-Identifier: MIT
#include "RunMessages.h"

#include <algorithm>

#include "FailureText.h"
#include "platform/JournalFile.h"
#include "platform/Messages.h"

namespace yotsubane {

namespace {

// A journal without its end may be one of a run that ended but could not
// write that end: taking it back then takes back the whole run.
std::string EndMayBeMissing() {
    return Text(
        "前回のリネームは最後まで済み、終わりの記録だけを書き込めなかったのかもしれません。その場合も、"
        "元に戻すとそのリネームの前の名前にすべて戻ります。");
}

} // namespace

std::string RecoveryQuestion(const std::string& tempFolder, THistoryOp cutOff) {
    if (cutOff == THistoryOp::Undo)
        return Text("前回の元に戻す操作が中断されています。残りのファイルを元の名前に戻しますか？");
    if (cutOff == THistoryOp::Redo)
        return Text("前回のやり直しが中断されています。残りのファイルのやり直しを完了しますか？");
    // A batch that renamed every file directly made no folder to name.
    if (tempFolder.empty())
        return std::string(Text("前回のリネームが中断されています。途中までの変更を元に戻しますか？")) +
               "\n" + EndMayBeMissing();
    return Format(
               Text("前回のリネームが中断されています。一時フォルダ %1 のファイルを元の名前に戻しますか？"),
               {tempFolder}) +
           "\n" + EndMayBeMissing();
}

std::string UnfinishedStatement(const std::string& tempFolder, THistoryOp cutOff) {
    if (cutOff == THistoryOp::Undo)
        return Text("前回の元に戻す操作が中断されているため、何も変更しませんでした。");
    if (cutOff == THistoryOp::Redo)
        return Text("前回のやり直しが中断されているため、何も変更しませんでした。");
    if (tempFolder.empty())
        return std::string(Text("前回のリネームが中断されているため、何も変更しませんでした。")) + "\n" +
               EndMayBeMissing();
    return Format(Text("前回のリネームが中断されているため、何も変更しませんでした（一時フォルダ: %1）。"),
                  {tempFolder}) +
           "\n" + EndMayBeMissing();
}

std::string RecoveryHint(THistoryOp cutOff, const std::string& command) {
    if (cutOff == THistoryOp::Undo) return Format(Text("%1 で元に戻す操作を完了できます。"), {command});
    if (cutOff == THistoryOp::Redo) return Format(Text("%1 でやり直しを完了できます。"), {command});
    return Format(Text("%1 で元の名前に戻せます。"), {command});
}

std::string UndoQuestion(const THistory& history, const THistoryEntry& entry) {
    const std::string files = std::to_string(entry.files);
    if (&entry == &history.entries.back())
        return Format(TextN("直前のリネーム（%1 個のファイル）を元に戻しますか？", entry.files), {files});
    // Newer ones are undone already: this one is not the last any more.
    return Format(TextN("%2 番のリネーム「%3」（%1 個のファイル）を元に戻しますか？", entry.files),
                  {files, std::to_string(entry.id), entry.summary});
}

std::string RedoQuestion(int files) {
    return Format(TextN("元に戻したリネーム（%1 個のファイル）をやり直しますか？", files),
                  {std::to_string(files)});
}

std::string UnreadableFolderMessage(const std::string& folder, TFailure why) {
    if (const std::string cause = FailureText(why); !cause.empty())
        return Format(Text("フォルダの中を一覧できないため、何も変更しませんでした（%2）: %1"),
                      {folder, cause});
    return Format(Text("フォルダの中を一覧できないため、何も変更しませんでした: %1"), {folder});
}

namespace {

// The first of `names` a line each, with the reason beside it.
std::string NamedLines(const std::vector<std::string>& names, const std::vector<TFailure>& why,
                       const std::vector<std::string>& said) {
    // Enough to act on; a message of millions of lines helps nobody.
    constexpr std::size_t kListed = 20;
    std::string text;
    const std::size_t shown = std::min(names.size(), kListed);
    for (std::size_t k = 0; k < shown; ++k)
        text += "\n" + FailedFileLine(names[k], {},
                                      FailureText(k < why.size() ? why[k] : TFailure::None, {},
                                                  k < said.size() ? said[k] : std::string_view()));
    if (const std::size_t more = names.size() - shown; more > 0)
        text += "\n" + Format(Text("…ほか %1 件"), {std::to_string(more)});
    return text;
}

} // namespace

std::string LeftAloneMessage(const TReverseResult& result) {
    std::string text;
    if (!result.leftAlone.empty() || !result.tempLeft.empty())
        text = Text("次のファイルは元に戻せませんでした。") +
               NamedLines(result.leftAlone, result.why, result.said);
    if (!result.tempLeft.empty())
        text += "\n\n" + Format(Text("一時フォルダ %1 にファイルが残っています。"), {result.tempLeft});
    if (result.notStamped.empty()) return text;
    if (!text.empty()) text += "\n\n";
    return text + Text("次のファイルは名前を戻しましたが、時刻・属性を戻せませんでした。") +
           NamedLines(result.notStamped, result.stampWhy, result.stampSaid);
}

std::string StatusMessage(TBatchStatus status, const std::string& folder, const TJournalPlace& place,
                          TFailure why) {
    switch (status) {
    case TBatchStatus::Done:
    case TBatchStatus::Stopped: return {};
    case TBatchStatus::NoTempFolder:
        // The cause, where the file system told it, in place of what to check.
        if (const std::string cause = FailureText(why); !cause.empty())
            return Format(Text("一時フォルダを作成できません（%2）: %1"), {folder, cause});
        return Format(Text("一時フォルダを作成できません。フォルダに書き込めるか確認してください: %1"),
                      {folder});
    case TBatchStatus::JournalFailed:
        if (const std::string problem = StateFolderProblem(place.stateFolder, CurrentUser());
            !problem.empty())
            return Format(Text("何も変更しませんでした: %1"), {problem});
        return Format(Text("リネームの記録を書き込めないため、何も変更しませんでした。記録フォルダを確認して"
                           "ください: %1"),
                      {place.stateFolder});
    case TBatchStatus::Busy: return Format(Text("このフォルダでは別のリネームが実行中です: %1"), {folder});
    case TBatchStatus::Unfinished:
        return Format(Text("前回のリネームが中断されているため、何も変更しませんでした: %1"), {folder}) +
               "\n" + EndMayBeMissing();
    case TBatchStatus::BadJournal:
        return Format(Text("このフォルダのリネームの記録が正しくないため、何も変更しませんでした: %1"),
                      {folder});
    case TBatchStatus::FolderUnreadable: return UnreadableFolderMessage(folder, why);
    case TBatchStatus::EndNotWritten:
        return Format(
            Text("リネームは済みましたが、その終わりを記録できませんでした。記録フォルダを確認してくだ"
                 "さい: %1\n次に実行するとき、このリネームは中断されたものとして扱われます。"),
            {place.stateFolder});
    }
    return {};
}

} // namespace yotsubane
