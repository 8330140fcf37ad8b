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
        return Text("前回の元に戻す操作が完了していません。残りのファイルを元の名前に戻しますか？");
    if (cutOff == THistoryOp::Redo)
        return Text("前回のやり直しが完了していません。残りのファイルのやり直しを完了しますか？");
    // A batch that renamed every file directly made no folder to name.
    if (tempFolder.empty())
        return std::string(Text("前回のリネームが完了していません。途中までの変更を元に戻しますか？")) +
               "\n" + EndMayBeMissing();
    return Format(
               Text("前回のリネームが完了していません。一時フォルダ %1 のファイルを元の名前に戻しますか？"),
               {tempFolder}) +
           "\n" + EndMayBeMissing();
}

std::string UnfinishedStatement(const std::string& tempFolder, THistoryOp cutOff) {
    if (cutOff == THistoryOp::Undo)
        return Text("前回の元に戻す操作が完了していないため、何も変更しませんでした。");
    if (cutOff == THistoryOp::Redo)
        return Text("前回のやり直しが完了していないため、何も変更しませんでした。");
    if (tempFolder.empty())
        return std::string(Text("前回のリネームが完了していないため、何も変更しませんでした。")) + "\n" +
               EndMayBeMissing();
    return Format(Text("前回のリネームが完了していないため、何も変更しませんでした（一時フォルダ: %1）。"),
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
        return Format(TextN("直前のリネーム（%1個のファイル）を元に戻しますか？", entry.files), {files});
    // Newer ones are undone already: this one is not the last any more.
    return Format(TextN("%2 番のリネーム「%3」（%1個のファイル）を元に戻しますか？", entry.files),
                  {files, std::to_string(entry.id), entry.summary});
}

std::string RedoQuestion(int files) {
    return Format(TextN("元に戻したリネーム（%1個のファイル）をやり直しますか？", files),
                  {std::to_string(files)});
}

std::string LeftAloneMessage(const TReverseResult& result) {
    if (result.leftAlone.empty() && result.tempLeft.empty()) return {};
    std::string text = Text("次のファイルは元に戻せませんでした。");
    // Enough to act on; a message of millions of lines helps nobody.
    constexpr std::size_t kListed = 20;
    const std::size_t shown = std::min(result.leftAlone.size(), kListed);
    for (std::size_t k = 0; k < shown; ++k) {
        const TFailure why = k < result.why.size() ? result.why[k] : TFailure::None;
        text += "\n" + FailedFileLine(result.leftAlone[k], {}, FailureText(why));
    }
    if (const std::size_t more = result.leftAlone.size() - shown; more > 0)
        text += "\n" + Format(Text("…ほか %1 件"), {std::to_string(more)});
    if (!result.tempLeft.empty())
        text += "\n\n" + Format(Text("一時フォルダ %1 にファイルが残っています。"), {result.tempLeft});
    return text;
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
        return Format(Text("前回のリネームが完了していないため、何も変更しませんでした: %1"), {folder}) +
               "\n" + EndMayBeMissing();
    case TBatchStatus::BadJournal:
        return Format(Text("このフォルダのリネームの記録が正しくないため、何も変更しませんでした: %1"),
                      {folder});
    case TBatchStatus::EndNotWritten:
        return Format(
            Text("リネームは済みましたが、その終わりを記録できませんでした。記録フォルダを確認してくだ"
                 "さい: %1\n次に実行するとき、このリネームは途中で止まったものとして扱われます。"),
            {place.stateFolder});
    }
    return {};
}

} // namespace yotsubane
