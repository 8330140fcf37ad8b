// --undo and --recover: the folder's last batch taken back without a window.
// The command itself is the answer to the window's question.

#include <ostream>

#include "CliOptions.h"
#include "CliRun.h"
#include "TerminalText.h"
#include "engine/Undo.h"
#include "platform/FileSystem.h"

namespace yotsubane::cli {
namespace {

constexpr const char* kProgram = "yotsubane-cli: ";

std::string OnErr(const std::string& name, const CliIo& io) {
    return TerminalText(name, io.errIsTerminal);
}

// The result with its names as `err` shows them.
TReverseResult Shown(TReverseResult result, const CliIo& io) {
    for (auto& name : result.leftAlone) name = OnErr(name, io);
    result.tempLeft = OnErr(result.tempLeft, io);
    return result;
}

int Finish(const TReverseResult& result, const CliOptions& o, CliIo& io) {
    if (!result.made) {
        io.err << kProgram << "一時フォルダを作成できません。フォルダに書き込めるか確認してください: "
               << OnErr(o.folder, io) << '\n';
        return kExitFilesFailed;
    }
    if (const std::string message = LeftAloneMessage(Shown(result, io)); !message.empty())
        io.err << message << '\n';
    if (!o.quiet) io.out << "元に戻したファイル " << result.restored << " 件\n";
    return result.leftAlone.empty() && result.tempLeft.empty() ? kExitDone : kExitFilesFailed;
}

} // namespace

int RunJournalCommand(const CliOptions& o, CliIo& io, IFileSystem& fs) {
    const TFolderJournal last = LoadFolderJournal(o.folder, {io.stateFolder, io.trash}, fs);
    if (o.journalCommand == JournalCommand::Recover) {
        if (!last.Interrupted()) {
            if (!o.quiet) io.out << "中断されたリネームはありません\n";
            return kExitDone;
        }
        return Finish(RecoverBatch(last, fs, io.trash), o, io);
    }
    if (last.Interrupted()) {
        io.err << kProgram << RecoveryQuestion(OnErr(last.journal->tempFolder, io))
               << "\n--recover で元の名前に戻せます。\n";
        return kExitFilesFailed;
    }
    if (last.UndoableFiles() == 0) {
        io.err << kProgram << "元に戻せるリネームがありません: " << OnErr(o.folder, io) << '\n';
        return kExitFilesFailed;
    }
    return Finish(UndoLastBatch(last, fs, io.trash), o, io);
}

} // namespace yotsubane::cli
