// SPDX-License-Identifier: MIT
#include "CliRun.h"
#include "platform/Messages.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "CliOptions.h"
#include "CliPairs.h"
#include "EchoText.h"
#include "EditNames.h"
#include "PlanOutput.h"
#include "ShellWord.h"
#include "TerminalHost.h"
#include "TerminalText.h"
#include "TreeList.h"
#include "engine/BatchMessages.h"
#include "engine/ComposeNewName.h"
#include "engine/DateName.h"
#include "engine/ExecuteRename.h"
#include "engine/FailureText.h"
#include "engine/FolderRuns.h"
#include "engine/GivenNames.h"
#include "engine/NameList.h"
#include "engine/NameTable.h"
#include "engine/RenamePlan.h"
#include "engine/RunMessages.h"
#include "engine/SequenceDigits.h"
#include "engine/TagName.h"
#include "engine/TreeRuns.h"
#include "listing/DateReader.h"
#include "listing/FileInfoList.h"
#include "platform/FileSystem.h"
#include "platform/VolumeView.h"
#include "settings/IniFile.h"
#include "settings/Presets.h"
#include "settings/TextEncoding.h"

namespace yotsubane::cli {
namespace {

constexpr const char* kProgram = "yotsubane-cli: ";

struct Names {
    std::vector<std::string> list;
    std::vector<TFileId> ids; // of each listed file, when the list came from a scan
    std::string error;        // set when the names could not be had
    // When the list came from a scan: the folder's other entries, its
    // sub-folders and the files the mask left out.
    std::optional<std::vector<TFolderEntry>> rest = std::nullopt;
    // Names given by hand (--pairs, --edit) for some of the listed files.
    TGivenNames given = {};
    const TGivenNames* Given() const { return given.empty() ? nullptr : &given; }

    // Every entry of the folder: the scan's, or the folder read now; empty
    // when it cannot be read, which would show every file as missing.
    std::optional<std::vector<TFolderEntry>> Folder(const std::string& folder, IFileSystem& fs) const {
        std::vector<TFolderEntry> entries;
        if (!rest) {
            // Names and kinds are all a plan asks of them: no stat per file.
            if (!fs.ListNameKinds(folder, [&](std::string_view name, bool isDirectory) {
                    entries.push_back({std::string(name), isDirectory});
                }))
                return std::nullopt;
            return entries;
        }
        entries = *rest;
        for (const auto& name : list) entries.push_back({name, false});
        return entries;
    }
};

// The folder cannot be read, with the cause where the file system told it;
// asked right after the call that failed.
std::string CannotRead(const std::string& folder, const IFileSystem& fs) {
    const std::string why = FailureText(fs.LastFailure(), {}, fs.LastFailureText());
    if (why.empty()) return Format(Text("フォルダを読めません: %1"), {Echoed(folder)});
    return Format(Text("フォルダを読めません（%2）: %1"), {Echoed(folder), why});
}

Names Failed(std::string error) {
    Names names;
    names.error = std::move(error);
    return names;
}

// The first of `names` that names the file of a name before it, as the
// folder tells names apart (on a volume that folds case, also in other
// case); names.size() when there is none. Names are taken literally, as the
// file system reaches them: "x." is not "x". They are held in one buffer,
// with a table of slots over them.
std::size_t FirstRepeated(const std::vector<std::string>& names, const IFileSystem& fs) {
    TNameList stored;
    std::size_t bytes = 0;
    for (const auto& name : names) bytes += name.size();
    stored.Reserve(names.size(), bytes);
    for (const auto& name : names) stored.Append(name);
    TNameTable seen = TNameTable::Over(stored, fs.FoldsCase());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TNameTable::Key key = seen.KeyOf(stored[i]);
        if (seen.Find(key).found) return i;
        seen.AddNew(key, TNameTable::Kind::File, static_cast<std::uint32_t>(i));
    }
    return names.size();
}

// The whole stream; nothing on a read error, such as a folder given as the list.
std::optional<std::string> ReadAll(std::istream& in) {
    std::string content;
    std::array<char, 1 << 16> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return content;
}

// Names ended by `separator`, a newline or NUL. Problems are told in the list's
// order: the first name that is no name ends the reading.
Names NamesOfRecords(std::string_view text, char separator, IFileSystem& fs, bool paths) {
    Names names;
    std::optional<std::string> invalid;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Lists written on Windows; a NUL-separated name is taken as it is.
        if (separator == '\n' && line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (paths ? !IsRelativePath(line, fs) : !fs.IsValidName(line)) {
            invalid = std::string(line);
            break;
        }
        names.list.emplace_back(line);
    }
    // The batch would meet the file twice: which place would it take?
    if (const std::size_t twice = FirstRepeated(names.list, fs); twice < names.list.size())
        return Failed(Format(Text("--order に同じファイルが二度あります: %1"), {Echoed(names.list[twice])}));
    if (invalid)
        return Failed(
            Format(Text("--order の \"%1\" はフォルダの中のファイル名ではありません"), {Echoed(*invalid)}));
    return names;
}

// `unreadable` is the message for a read error. The list is decoded as a
// whole first, so that a mark, UTF-16 or Shift-JIS never reaches a name. A
// NUL-separated list comes from a program such as find, never from an
// editor: bytes that are no UTF-8 are the names the file system gave.
Names ReadOrder(std::istream& in, const std::string& unreadable, char separator, IFileSystem& fs,
                bool paths) {
    auto bytes = ReadAll(in);
    // A read error is not an empty list.
    if (!bytes) return Failed(unreadable);
    const TDecodedText decoded =
        DecodeText(std::move(*bytes), separator == '\0' ? TUnmarked::Bytes : TUnmarked::Ansi);
    if (!decoded.error.empty()) return Failed(Format(Text("%1（%2）"), {unreadable, decoded.error}));
    return NamesOfRecords(decoded.text, separator, fs, paths);
}

// With `paths`, the names are paths relative to the folder (a tree's list).
Names OrderNames(const std::string& file, char separator, CliIo& io, IFileSystem& fs, bool paths = false) {
    if (file == "-") return ReadOrder(io.in, Text("--order の標準入力を読めません"), separator, fs, paths);
    if (fs.FolderExists(file))
        return Failed(
            Format(Text("--order にはファイルを指定してください（フォルダです）: %1"), {Echoed(file)}));
    // Through a path made from UTF-8, so that Windows does not read the name
    // in its ANSI code page.
    std::ifstream in(std::filesystem::path(std::u8string(file.begin(), file.end())), std::ios::binary);
    const std::string unreadable = Format(Text("--order のファイルを読めません: %1"), {Echoed(file)});
    if (!in) return Failed(unreadable);
    return ReadOrder(in, unreadable, separator, fs, paths);
}

// Names and identities only, each name held once: the batch reads nothing
// else of a listed file.
Names ListedNames(const CliOptions& o, IFileSystem& fs) {
    TNameScan scan;
    try {
        scan = ScanNames(fs, o.folder, o.mask, o.sort, ReadPhotoDate, o.all);
    } catch (const TMaskError& e) {
        return Failed(e.what());
    }
    if (scan.failed) return Failed(CannotRead(o.folder, fs));
    Names names;
    names.list = std::move(scan.files);
    if (!o.dryRun) names.ids = std::move(scan.ids); // for the journal alone
    if (o.descending) {
        std::reverse(names.list.begin(), names.list.end());
        std::reverse(names.ids.begin(), names.ids.end());
    }
    names.rest.emplace();
    names.rest->reserve(scan.folders.size() + scan.others.size());
    for (auto& name : scan.folders) names.rest->push_back({std::move(name), true});
    for (auto& name : scan.others) names.rest->push_back({std::move(name), false});
    return names;
}

// Without a terminal no one can answer: what would, never the question.
bool AcceptDigits(const CliOptions& o, int digits, std::istream* answers, std::ostream& err) {
    if (o.acceptDigits) return true;
    const std::string n = std::to_string(digits);
    if (!answers) {
        err << kProgram
            << Format(
                   Text("連番の桁数が小さすぎます（最低でも %1 桁は必要です）。何もリネームしていません。-y"
                        "（--yes）で %1 桁に変更して続行するか、--digits で %1 以上を指定してください。"),
                   {n})
            << '\n';
        return false;
    }
    err << SequenceDigitsQuestion(digits) << '\n' << Text("[y] はい  [n] いいえ: ") << std::flush;
    std::string line;
    if (std::getline(*answers, line) && (line == "y" || line == "Y")) return true;
    err << Text("何もリネームしていません。") << '\n';
    return false;
}

// The dates the options make names or times from, the metadata read only
// for the date taken; none when no option needs them.
TFileDates DatesOf(const CliOptions& o, const Names& listed, IFileSystem& fs) {
    if (!NeedsDates(o.settings)) return {};
    TDateReading reading;
    reading.taken = NeedsDateTaken(o.settings);
    reading.fields = FieldsToRead(o.settings);
    return ReadFileDates(fs, o.folder, listed.list, reading);
}

// A message of one line, which may hold names.
void Complain(const CliIo& io, const std::string& message) {
    io.err << kProgram << TerminalText(message, io.errIsTerminal) << '\n';
}

// "3 renamed" and the like, each count with its own plural.
template <typename Count> std::string Counted(const char* text, Count n) {
    return Format(text, {std::to_string(n)});
}
std::string Joined(const std::string& first, const std::string& next) {
    return Format(Text("%1、%2"), {first, next});
}
bool Stamps(const TRenameSettings& s) { return s.Timestamp || s.Attribute; }

PlanFormat FormatOf(const CliOptions& o) {
    if (o.json) return PlanFormat::Json;
    return o.nullSeparated ? PlanFormat::NullRecords : PlanFormat::Lines;
}

// The plan of the listed files with `given` names, as the batch would make it;
// empty when the folder must be read for it and cannot be.
std::optional<TPlan> PlanOf(const CliOptions& o, const Names& listed, IFileSystem& fs,
                            const TFileDates* dates, const TGivenNames* given) {
    const std::vector<std::string>& names = listed.list;
    if (listed.rest)
        return PlanListedRenames(*listed.rest, names, o.settings, fs, fs.FoldsCase(), dates, given);
    const auto folder = listed.Folder(o.folder, fs);
    if (!folder) return std::nullopt;
    return PlanRenames(*folder, names, o.settings, fs, fs.FoldsCase(), dates, given);
}

// A plan, worded as one; a file that keeps its name still takes its new
// time or attributes.
int DryRunSummary(const CliOptions& o, PlanWriter& writer, CliIo& io, int changed, int unchanged,
                  int problems) {
    writer.Summary(changed, unchanged, problems);
    std::string summary = Joined(Counted(TextN("リネーム予定 %1 件", changed), changed),
                                 Counted(TextN("問題 %1 件", problems), problems));
    if (Stamps(o.settings) && unchanged > 0)
        summary = Joined(summary, Counted(TextN("時刻・属性のみ変更予定 %1 件", unchanged), unchanged));
    io.err << summary << '\n';
    return problems == 0 ? kExitDone : kExitFilesFailed;
}

// The names the batch would give, in list order, without touching a file. A
// file that has no date taken where one was wanted gets a fourth field, the
// third (the problem) then left empty when there is none. Exit 1 when some
// file would meet a question or be passed over; nothing is printed when a
// name cannot be written in the chosen form.
int PrintPlan(const CliOptions& o, const Names& listed, IFileSystem& fs, CliIo& io) {
    const std::vector<std::string>& names = listed.list;
    const TFileDates dates = DatesOf(o, listed, fs);
    const TFileDates* given = dates.empty() ? nullptr : &dates;
    const auto planned = PlanOf(o, listed, fs, given, listed.Given());
    if (!planned) {
        Complain(io, CannotRead(o.folder, fs));
        return kExitUsage;
    }
    const TPlan& plan = *planned;
    PlanWriter writer(io.out, FormatOf(o), io.outIsTerminal, io.outColour);
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string_view name : {std::string_view(names[i]), plan[i].newName}) {
            if (writer.Carries(name)) continue;
            Complain(
                io, Format(o.nullSeparated
                               ? Text("タブを含む名前は -0 の表示にできません（--json を使ってください）: %1")
                               : Text("タブか改行を含む名前は一行ずつの表示にできません（-0 か --json を"
                                      "使ってください）: %1"),
                           {Echoed(name)}));
            return kExitUsage;
        }
    }
    int changed = 0;
    int unchanged = 0;
    int problems = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TPlanStatus status = plan[i].status;
        const bool fellBack = given && status != TPlanStatus::Missing && FallsBack(dates[i], o.settings);
        const auto missing =
            status == TPlanStatus::Missing ? std::nullopt : MissingTagField(DateAt(given, i), o.settings);
        writer.Row({names[i], plan[i].newName, status, fellBack, missing ? std::string_view(*missing) : ""});
        if (IsProblem(status) || missing)
            ++problems;
        else if (status == TPlanStatus::Renamed)
            ++changed;
        else
            ++unchanged;
    }
    return DryRunSummary(o, writer, io, changed, unchanged, problems);
}

// Files listed one a line, up to this many; the rest are counted. An order
// list of two million missing names is told in a screen, not two million lines.
constexpr std::size_t kFilesListed = 20;

// `files` under `label` ("失敗: %1"), the first kFilesListed of them.
void ListFiles(const CliIo& io, const char* label, const std::vector<FailedFile>& files) {
    const auto onErr = [&io](const std::string& text) { return TerminalText(text, io.errIsTerminal); };
    const std::size_t listed = std::min(files.size(), kFilesListed);
    for (std::size_t i = 0; i < listed; ++i) {
        const FailedFile& f = files[i];
        const std::string line =
            FailedFileLine(onErr(Echoed(f.oldName)), onErr(Echoed(f.newName)), onErr(f.reason));
        io.err << Format(label, {line}) << '\n';
    }
    if (files.size() > listed)
        io.err << Format(label, {Format(Text("…ほか %1 件"), {std::to_string(files.size() - listed)})})
               << '\n';
}

// The files a name from their fields passed over, each with the field it
// lacks; whether there were any.
bool ReportMissingFields(const CliOptions& o, const std::vector<std::string>& names, const TFileDates& dates,
                         const CliIo& io) {
    if (!NeedsMediaFields(o.settings)) return false;
    const TFileDates* fitting = FittingDates(&dates, names.size());
    std::vector<FailedFile> files;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const auto field = MissingTagField(DateAt(fitting, i), o.settings))
            files.push_back({names[i], "", Format(Text("タグに %1 がありません"), {*field})});
    ListFiles(io, Text("変更なし: %1"), files);
    return !files.empty();
}

// Each file counted once, for what became of it: renamed, not overwritten
// and failed always, the rest when there are some.
std::string CountsText(const Tally& t) {
    std::string text = Joined(Joined(Counted(TextN("リネーム %1 件", t.renamed), t.renamed),
                                     Counted(TextN("上書きしなかった %1 件", t.refused), t.refused)),
                              Counted(TextN("失敗 %1 件", t.failed), t.failed));
    if (t.stamped > 0) text = Joined(text, Counted(TextN("時刻・属性のみ変更 %1 件", t.stamped), t.stamped));
    if (const std::size_t missed = t.stampFailed.size(); missed > 0)
        text = Joined(text, Counted(TextN("時刻・属性の変更に失敗 %1 件", missed), missed));
    if (t.unchanged > 0) text = Joined(text, Counted(TextN("変更なし %1 件", t.unchanged), t.unchanged));
    return text;
}

// What brings files left in the temporary folder back: the undo of the
// batch, which knows them, or the user's hands when no journal was kept.
std::string FilesLeftStep(const CliOptions& o, const CliIo& io) {
    if (o.noUndo || io.stateFolder.empty())
        return Format(
            Text("このリネームには元に戻す記録が無いので、ファイルを手作業でフォルダ %1 に移してください。"),
            {Echoed(o.folder)});
    return Format(
        Text("%1 でこのリネーム全体を元に戻せます（残ったファイルも元の名前に戻ります）。ファイルを使って"
             "いるプログラムがあれば、先に閉じてください。"),
        {CliCommand("--undo", Echoed(o.folder))});
}

// `passedOver`: some files kept their names for a field of --name-from
// they lack, which ReportMissingFields has listed.
int Report(const CliOptions& o, const TerminalHost& host, CliIo& io, bool passedOver) {
    const Tally& t = host.Result();
    const auto onErr = [&io](const std::string& text) { return TerminalText(text, io.errIsTerminal); };
    ListFiles(io, Text("上書きしなかった: %1"), t.refusedFiles);
    ListFiles(io, Text("失敗: %1"), t.failedFiles);
    ListFiles(io, Text("時刻・属性の変更に失敗: %1"), t.stampFailed);
    // The path once, on standard error with what to do.
    if (!t.tempFolderLeft.empty())
        io.err << FilesLeftMessage(onErr(t.tempFolderLeft)) << '\n' << onErr(FilesLeftStep(o, io)) << '\n';
    const auto stampFailed = t.stampFailed.size();
    if (!o.quiet) io.out << CountsText(t) << '\n';
    // Every listed file has what was asked: a refused one has not.
    const bool allDone =
        t.failed == 0 && t.refused == 0 && stampFailed == 0 && t.tempFolderLeft.empty() && !passedOver;
    return allDone ? kExitDone : kExitFilesFailed;
}

// The folder's full path without links: the journal is kept by it, so that
// "." here and "." in another folder are never taken for one folder.
std::string FullFolderPath(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path full = fs::canonical(fs::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return folder;
    const std::u8string text = full.u8string();
    return std::string(text.begin(), text.end());
}

bool StopAsked(const CliIo& io) { return io.stop && io.stop->load(); }

int Stopped(const CliIo& io, const std::string& message) {
    Complain(io, message);
    return kExitSignalBase + (io.stopSignal ? io.stopSignal() : SIGINT);
}

// The folder was read a moment ago: the batch need not read it again.
// Views of the names held by `names`, never copies of them; none without a scan.
std::vector<std::string_view> FolderFileViews(const Names& names) {
    std::vector<std::string_view> folderFiles;
    if (!names.rest) return folderFiles;
    folderFiles.reserve(names.list.size() + names.rest->size());
    folderFiles.assign(names.list.begin(), names.list.end());
    for (const auto& entry : *names.rest)
        if (!entry.isDirectory) folderFiles.push_back(entry.name);
    return folderFiles;
}

// Where the batch keeps its journal and trash, and how it moves on a share.
TJournalPlace BatchPlace(const CliOptions& o, const CliIo& io) {
    TJournalPlace place{io.stateFolder, o.noTrash ? nullptr : io.trash, io.stop};
    place.keepJournal = !o.noUndo;
    place.movesInFlight = o.movesInFlight;
    return place;
}

// Why the batch was refused, told; the exit status when that ends the run,
// empty when files moved all the same and the report follows.
std::optional<int> Refusal(const CliOptions& o, TBatchStatus batch, const Tally& told,
                           const TJournalPlace& place, CliIo& io, IFileSystem& fs) {
    const std::string refused =
        StatusMessage(batch, Echoed(o.folder), place,
                      batch == TBatchStatus::FolderUnreadable ? told.folderWhy : told.tempFolderWhy);
    if (refused.empty()) return std::nullopt;
    Complain(io, refused);
    if (batch == TBatchStatus::Unfinished)
        io.err << TerminalText(RecoveryHint(LoadFolderJournal(o.folder, place, fs).cutOff,
                                            CliCommand("--recover", Echoed(o.folder))),
                               io.errIsTerminal)
               << '\n';
    const bool moved = batch == TBatchStatus::JournalFailed || batch == TBatchStatus::EndNotWritten;
    if (!moved || told.renamed + told.stamped == 0) return kExitFilesFailed;
    return std::nullopt;
}

int RenameListed(const CliOptions& o, const Names& names, std::istream* answers, CliIo& io, IFileSystem& fs) {
    // Under -v the lines of changes tell the progress; a progress line
    // between them would be drawn over.
    const bool verbose = o.verbose && !o.quiet;
    TerminalHost host(o.overwrite, answers, io.err, io.errIsTerminal,
                      io.errIsTerminal && !o.quiet && !verbose, io.stop,
                      o.settings.Timestamp || o.settings.Attribute);
    if (verbose) host.ShowChanges(io.out, io.outIsTerminal);
    const std::vector<std::string_view> folderFiles = FolderFileViews(names);
    const TJournalPlace place = BatchPlace(o, io);
    // Read with the listing's parallel reader rather than by the batch, one file after another.
    const TFileDates dates = DatesOf(o, names, fs);
    const TBatchStatus batch = RunBatch({.folder = o.folder,
                                         .fs = fs,
                                         .place = place,
                                         .host = &host,
                                         .names = &names.list,
                                         .settings = &o.settings,
                                         .folderFiles = names.rest ? &folderFiles : nullptr,
                                         .listedIds = names.rest ? &names.ids : nullptr,
                                         .dates = dates.empty() ? nullptr : &dates,
                                         .given = names.Given()});
    host.Done();
    if (const auto refused = Refusal(o, batch, host.Result(), place, io, fs)) return *refused;
    int status = Report(o, host, io, ReportMissingFields(o, names.list, dates, io));
    if (batch == TBatchStatus::EndNotWritten && status == kExitDone) status = kExitFilesFailed;
    if (!StopAsked(io)) return status;
    return Stopped(io, !place.keepJournal
                           ? Text("リネームを中断しました。")
                           : Text("リネームを中断しました。済んだ分は --undo で元に戻せます。"));
}

// The old names of --pairs not in the list, the first kFilesListed of them.
void ListMissing(const CliIo& io, const std::vector<std::string>& missing) {
    const std::size_t listed = std::min(missing.size(), kFilesListed);
    for (std::size_t i = 0; i < listed; ++i)
        Complain(io, Format(Text("一覧にない元の名前: %1"), {Echoed(missing[i])}));
    if (missing.size() > listed)
        Complain(io, Format(Text("一覧にない元の名前: %1"),
                            {Format(Text("…ほか %1 件"), {std::to_string(missing.size() - listed)})}));
}

// --pairs onto the listed files; the status to end with, or nothing to go
// on, `least` then the least status the run ends with.
std::optional<int> TakePairs(const CliOptions& o, Names& names, CliIo& io, IFileSystem& fs, int& least) {
    PairsGiven pairs = PairsForList(*o.pairsFile, o.nullSeparated, names.list, io.in, fs);
    if (!pairs.error.empty()) {
        Complain(io, pairs.error);
        return kExitUsage;
    }
    if (!pairs.missing.empty()) {
        ListMissing(io, pairs.missing);
        if (o.strict) {
            Complain(io, Text("--strict のため何も変更しません。"));
            return kExitFilesFailed;
        }
        least = kExitFilesFailed;
    }
    names.given = std::move(pairs.given);
    return std::nullopt;
}

// What the editor is given: the names the options make, or the listed ones.
std::vector<std::string> ShownForEditing(const CliOptions& o, const Names& names, IFileSystem& fs) {
    if (!NamesChange(o.settings)) return names.list;
    const TFileDates dates = DatesOf(o, names, fs);
    const auto plan = PlanOf(o, names, fs, dates.empty() ? nullptr : &dates, nullptr);
    // Unread, the folder refuses the batch later: the listed names stand.
    if (!plan) return names.list;
    std::vector<std::string> shown(names.list.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = (*plan)[i].newName.empty() ? names.list[i] : std::string((*plan)[i].newName);
    return shown;
}

void KeepEdited(const CliIo& io, const std::string& file) {
    if (!file.empty()) Complain(io, Format(Text("編集した名前は %1 に残してあります。"), {Echoed(file)}));
}

std::optional<int> TakeEdit(const CliOptions& o, Names& names, CliIo& io, IFileSystem& fs,
                            std::string& file) {
    const EditorChoice editors = ChooseEditor([](const char* name) { return std::getenv(name); });
    EditOutcome edited = EditNames(ShownForEditing(o, names, fs), editors, fs);
    file = edited.file;
    if (StopAsked(io)) {
        KeepEdited(io, file);
        return Stopped(io, Text("中断しました。ファイルは変更していません。"));
    }
    if (!edited.error.empty()) {
        Complain(io, edited.error);
        Complain(io, Text("何も変更していません。"));
        KeepEdited(io, file);
        return kExitUsage;
    }
    names.given = std::move(edited.given);
    return std::nullopt;
}

// The one question of --edit, once its plan is shown; -y answers it.
bool ConfirmEdit(const CliOptions& o, std::istream* answers, const CliIo& io) {
    if (o.acceptDigits) return true;
    if (!answers) {
        Complain(io, Text("確かめる端末がありません（-y を付けると確かめずに実行します）"));
        return false;
    }
    io.err << Text("この通りにリネームしますか？ [y] はい  [n] いいえ: ") << std::flush;
    std::string line;
    return std::getline(*answers, line) && (line == "y" || line == "Y");
}

bool AnythingToDo(const CliOptions& o, const Names& names) {
    return NamesChange(o.settings, names.Given()) || o.settings.Timestamp || o.settings.Attribute;
}

// --pairs, --edit and --save-pairs: names given by hand, then the plan or
// the batch as without them.
int RunByHand(CliOptions& o, Names& names, std::istream* answers, CliIo& io, IFileSystem& fs) {
    int least = kExitDone;
    std::string edited;
    if (o.pairsFile)
        if (const auto end = TakePairs(o, names, io, fs, least)) return *end;
    if (o.edit)
        if (const auto end = TakeEdit(o, names, io, fs, edited)) return *end;
    if (o.savePairs) {
        const TFileDates dates = DatesOf(o, names, fs);
        const auto plan = PlanOf(o, names, fs, dates.empty() ? nullptr : &dates, names.Given());
        if (!plan) {
            Complain(io, CannotRead(o.folder, fs));
            KeepEdited(io, edited);
            return kExitUsage;
        }
        if (const std::string error = SavePairs(*o.savePairs, o.nullSeparated, names.list, *plan, io.out);
            !error.empty()) {
            Complain(io, error);
            KeepEdited(io, edited);
            return kExitFilesFailed;
        }
    }
    const auto done = [&](int status) {
        std::error_code ignored;
        if (!edited.empty())
            std::filesystem::remove(std::filesystem::path(std::u8string(edited.begin(), edited.end())),
                                    ignored);
        return std::max(status, least);
    };
    if (o.edit && !AnythingToDo(o, names)) {
        if (!o.quiet) io.err << Text("変更はありません。") << '\n';
        return done(kExitDone);
    }
    if (o.dryRun) return done(PrintPlan(o, names, fs, io));
    if (o.edit) {
        // For a person to read: names shown escaped, never refused for a line end.
        CliIo reading = io;
        reading.outIsTerminal = true;
        const int shown = PrintPlan(o, names, fs, reading);
        if (shown == kExitUsage || !ConfirmEdit(o, answers, io) || StopAsked(io)) {
            Complain(io, Text("何も変更していません。"));
            KeepEdited(io, edited);
            return StopAsked(io) ? Stopped(io, Text("中断しました。")) : kExitFilesFailed;
        }
    }
    return done(RenameListed(o, names, answers, io, fs));
}

int RunPresetCommand(const CliOptions& o, CliIo& io) {
    const TPresetStore store(o.presetsFolder);
    if (o.listPresets) {
        for (const auto& name : store.List()) io.out << TerminalText(name, io.outIsTerminal) << '\n';
        return kExitDone;
    }
    if (o.presetsFolder.empty()) {
        Complain(io, Text("プリセットを置くフォルダがありません（HOME も XDG_CONFIG_HOME もありません）"));
        return kExitFilesFailed;
    }
    try {
        store.Save(*o.savePreset, o.settings);
    } catch (const TSettingsWriteError& e) {
        Complain(io, e.what());
        return kExitFilesFailed;
    }
    if (!o.quiet)
        io.out << Format(Text("プリセット「%1」を保存しました"),
                         {TerminalText(Echoed(*o.savePreset), io.outIsTerminal)})
               << '\n';
    return kExitDone;
}

// A file given where the folder goes: the folder holding it is meant, with
// the file picked out of it.
std::string NotAFolder(const std::string& file, const IFileSystem& fs) {
    const std::size_t cut = file.find_last_of(fs.Separator() == '/' ? "/" : "/\\");
    const std::string parent = cut == std::string::npos ? "."
                               : cut == 0               ? file.substr(0, 1)
                                                        : file.substr(0, cut);
    return Format(Text("フォルダではなくファイルです: %1（そのフォルダの一部のファイルなら、フォルダ %2 と "
                       "--mask か --order を指定してください）"),
                  {Echoed(file), Echoed(parent)});
}

// A tree: the folders under the opened one, each file renamed in its own
// folder, in one batch.

// The dates of each folder's files, where an option needs them.
void ReadTreeDates(const CliOptions& o, std::vector<TTreeFolder>& folders, IFileSystem& fs) {
    if (!NeedsDates(o.settings)) return;
    TDateReading reading;
    reading.taken = NeedsDateTaken(o.settings);
    for (auto& f : folders) f.dates = ReadFileDates(fs, f.path, f.names, reading);
}

TPlan PlanFolder(const CliOptions& o, const TTreeFolder& f, IFileSystem& fs) {
    const TRenameSettings settings = FolderSettings(o.settings, f);
    const TFileDates* dates = f.dates.empty() ? nullptr : &f.dates;
    if (!f.listed) {
        std::vector<TFolderEntry> entries;
        // A folder that cannot be read shows its files as missing.
        if (!fs.ListNameKinds(f.path, [&](std::string_view name, bool isDirectory) {
                entries.push_back({std::string(name), isDirectory});
            }))
            entries.clear();
        return PlanRenames(entries, f.names, settings, fs, fs.FoldsCase(), dates);
    }
    std::vector<TFolderEntry> others;
    others.reserve(f.others.size() + f.subfolders.size());
    for (const auto& name : f.subfolders) others.push_back({name, true});
    for (const auto& name : f.others) others.push_back({name, false});
    return PlanListedRenames(others, f.names, settings, fs, fs.FoldsCase(), dates, nullptr,
                             f.whole.empty() ? nullptr : &f.whole);
}

int PrintTreePlan(const CliOptions& o, const std::vector<TTreeFolder>& folders, IFileSystem& fs, CliIo& io) {
    struct Row {
        std::string folder, oldPath, newPath;
        TPlanStatus status;
        bool fellBack;
    };
    std::vector<Row> rows;
    for (const auto& f : folders) {
        const TPlan plan = PlanFolder(o, f, fs);
        for (std::size_t i = 0; i < f.names.size(); ++i) {
            const bool fellBack = !f.dates.empty() && plan[i].status != TPlanStatus::Missing &&
                                  FallsBack(f.dates[i], o.settings);
            const std::string newName(plan[i].newName);
            rows.push_back({f.shown, RelativeName(fs, f.shown, f.names[i]),
                            newName.empty() ? newName : RelativeName(fs, f.shown, newName), plan[i].status,
                            fellBack});
        }
    }
    PlanWriter writer(io.out, FormatOf(o), io.outIsTerminal, io.outColour);
    for (const auto& row : rows)
        for (const std::string_view name : {std::string_view(row.oldPath), std::string_view(row.newPath)})
            if (!writer.Carries(name)) {
                Complain(
                    io,
                    Format(
                        Text("タブか改行を含む名前はこの形で表示できません（--json を使ってください）: %1"),
                        {Echoed(name)}));
                return kExitUsage;
            }
    int changed = 0;
    int unchanged = 0;
    int problems = 0;
    for (const auto& row : rows) {
        writer.Row({row.oldPath, row.newPath, row.status, row.fellBack, {}, std::string_view(row.folder)});
        if (IsProblem(row.status))
            ++problems;
        else if (row.status == TPlanStatus::Renamed)
            ++changed;
        else
            ++unchanged;
    }
    return DryRunSummary(o, writer, io, changed, unchanged, problems);
}

int RenameTree(const CliOptions& o, const std::vector<TTreeFolder>& folders, std::istream* answers, CliIo& io,
               IFileSystem& fs) {
    const bool verbose = o.verbose && !o.quiet;
    TerminalHost host(o.overwrite, answers, io.err, io.errIsTerminal,
                      io.errIsTerminal && !o.quiet && !verbose, io.stop,
                      o.settings.Timestamp || o.settings.Attribute);
    if (verbose) host.ShowChanges(io.out, io.outIsTerminal);
    TJournalPlace place{io.stateFolder, o.noTrash ? nullptr : io.trash, io.stop};
    place.keepJournal = !o.noUndo;
    place.movesInFlight = o.movesInFlight;
    const TBatchStatus batch = RunTreeBatch({.folder = o.folder,
                                             .fs = fs,
                                             .place = place,
                                             .host = &host,
                                             .folders = &folders,
                                             .settings = &o.settings});
    host.Done();
    if (const std::string refused =
            StatusMessage(batch, Echoed(o.folder), place, host.Result().tempFolderWhy);
        !refused.empty()) {
        Complain(io, refused);
        if (batch == TBatchStatus::Unfinished) io.err << Text("--recover で元の名前に戻せます。") << '\n';
        const bool moved = batch == TBatchStatus::JournalFailed || batch == TBatchStatus::EndNotWritten;
        if (!moved || host.Result().renamed == 0) return kExitFilesFailed;
    }
    int status = Report(o, host, io, false);
    if (batch == TBatchStatus::EndNotWritten && status == kExitDone) status = kExitFilesFailed;
    if (!StopAsked(io)) return status;
    return Stopped(io, !place.keepJournal
                           ? Text("リネームを中断しました。")
                           : Text("リネームを中断しました。済んだ分は --undo で元に戻せます。"));
}

TreeList TreeOf(const CliOptions& o, CliIo& io, IFileSystem& fs) {
    if (o.orderFile) {
        const Names order = OrderNames(*o.orderFile, o.nullSeparated ? '\0' : '\n', io, fs, true);
        if (!order.error.empty()) return {{}, {}, {}, order.error};
        return OrderedTree(order.list, o.folder, fs);
    }
    std::vector<std::string> given{o.folderAsGiven.empty() ? o.folder : o.folderAsGiven};
    std::vector<std::string> full{o.folder};
    for (const auto& folder : o.moreFolders) {
        given.push_back(folder);
        full.push_back(FullFolderPath(folder));
    }
    // "A/" is told as "A".
    for (auto& g : given)
        while (g.size() > 1 && g.back() == fs.Separator()) g.pop_back();
    try {
        TreeList list = ScannedTree(o, given, full, fs);
        if (!list.error.empty()) list.error = Format(Text("フォルダを読めません: %1"), {Echoed(list.error)});
        if (const std::string twice = FolderTwice(list.folders, fs); !twice.empty())
            list.error = Format(Text("同じフォルダが二度あります: %1"), {Echoed(twice)});
        return list;
    } catch (const TMaskError& e) {
        return {{}, {}, {}, e.what()};
    }
}

int RunTree(CliOptions& o, CliIo& io, IFileSystem& fs) {
    TreeList tree = TreeOf(o, io, fs);
    if (!tree.error.empty()) {
        Complain(io, tree.error);
        return kExitUsage;
    }
    for (const auto& skipped : tree.unreadable)
        Complain(io, Format(Text("サブフォルダーを読めないので飛ばします: %1"), {Echoed(skipped)}));
    for (const auto& folder : tree.noFolderItems)
        Complain(io,
                 Format(Text("このボリュームではフォルダの名前を変えられないので、フォルダは飛ばします: %1"),
                        {Echoed(folder)}));
    const int numbered = NumberedFiles(tree.folders, o.numberPerFolder);
    if (const auto problem = SequenceRangeProblem(o.settings, numbered)) {
        Complain(io, *problem);
        return kExitUsage;
    }
    std::vector<std::string> names;
    for (const auto& f : tree.folders) names.insert(names.end(), f.names.begin(), f.names.end());
    if (const auto problem = RegexProblem(o.settings, names)) {
        Complain(io, *problem);
        return kExitUsage;
    }
    std::istream* answers = io.answers ? io.answers(o.orderFile == "-") : nullptr;
    if (const int digits = NeededSequenceDigits(o.settings, numbered)) {
        if (!AcceptDigits(o, digits, answers, io.err) && !StopAsked(io)) return kExitDigitsRefused;
        o.settings.NumberLength = digits;
    }
    if (StopAsked(io)) return Stopped(io, Text("中断しました。ファイルは変更していません。"));
    NumberFolders(tree.folders, o.settings, o.numberPerFolder);
    ReadTreeDates(o, tree.folders, fs);
    const int status =
        o.dryRun ? PrintTreePlan(o, tree.folders, fs, io) : RenameTree(o, tree.folders, answers, io, fs);
    const bool skipped = !tree.unreadable.empty() || !tree.noFolderItems.empty();
    return status == kExitDone && skipped ? kExitFilesFailed : status;
}

int RunInFolder(CliOptions& o, CliIo& io, IFileSystem& fs);

int Run(CliOptions& o, CliIo& io, IFileSystem& fs) {
    if (o.listPresets || o.savePreset) return RunPresetCommand(o, io);
    std::vector<std::string> folders{o.folder};
    folders.insert(folders.end(), o.moreFolders.begin(), o.moreFolders.end());
    for (const auto& folder : folders) {
        if (fs.FolderExists(folder)) continue;
        Complain(io, fs.FileExists(folder) ? NotAFolder(folder, fs)
                                           : Format(Text("フォルダが見つかりません: %1"), {Echoed(folder)}));
        return kExitUsage;
    }
    o.folder = FullFolderPath(o.folder);
    // Names are judged as the folder's volume keeps them: an SD card folds
    // case and holds Windows names, whatever system reaches it.
    TVolumeView volume(fs);
    volume.Open(o.folder);
    return RunInFolder(o, io, volume);
}

int RunInFolder(CliOptions& o, CliIo& io, IFileSystem& fs) {
    if (o.journalCommand != JournalCommand::None) {
        const int status = RunJournalCommand(o, io, fs);
        return StopAsked(io) ? Stopped(io, Text("中断しました。")) : status;
    }
    if (o.depth || !o.moreFolders.empty() || o.folderItems) return RunTree(o, io, fs);
    Names names =
        o.orderFile ? OrderNames(*o.orderFile, o.nullSeparated ? '\0' : '\n', io, fs) : ListedNames(o, fs);
    if (!names.error.empty()) {
        Complain(io, names.error);
        return kExitUsage;
    }
    if (const auto problem = SequenceRangeProblem(o.settings, static_cast<int>(names.list.size()))) {
        Complain(io, *problem);
        return kExitUsage;
    }
    if (const auto problem = RegexProblem(o.settings, names.list)) {
        Complain(io, *problem);
        return kExitUsage;
    }
    std::istream* answers = io.answers ? io.answers(o.orderFile == "-" || o.pairsFile == "-") : nullptr;
    if (const int digits = NeededSequenceDigits(o.settings, static_cast<int>(names.list.size()))) {
        if (!AcceptDigits(o, digits, answers, io.err) && !StopAsked(io)) return kExitDigitsRefused;
        o.settings.NumberLength = digits;
    }
    if (StopAsked(io)) return Stopped(io, Text("中断しました。ファイルは変更していません。"));
    if (o.pairsFile || o.edit || o.savePairs) return RunByHand(o, names, answers, io, fs);
    if (o.dryRun) return PrintPlan(o, names, fs, io);
    return RenameListed(o, names, answers, io, fs);
}

} // namespace

int RunCli(const std::vector<std::string>& args, CliIo& io, IFileSystem& fs) {
    // Looked for only when asked: finding it can mean making folders.
    const bool presets = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        const std::string_view name = OptionName(arg);
        return name == "--preset" || name == "--save-preset" || name == "--list-presets";
    });
    const std::string presetsFolder = !presets                    ? std::string()
                                      : !io.presetsFolder.empty() ? io.presetsFolder
                                                                  : DefaultPresetsFolder();
    auto parsed = ParseArguments(args, presetsFolder);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        io.out << UsageText();
        return kExitDone;
    }
    if (std::holds_alternative<VersionRequested>(parsed)) {
        io.out << VersionText();
        return kExitDone;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        io.err << kProgram << TerminalText(error->message, io.errIsTerminal) << '\n'
               << Text("詳しくは yotsubane-cli --help を見てください。") << '\n';
        return kExitUsage;
    }
    auto& options = std::get<CliOptions>(parsed);
    io.outColour = ColourAfterOption(options.colour, io.outColour);
    return Run(options, io, fs);
}

} // namespace yotsubane::cli
