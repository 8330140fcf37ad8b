// SPDX-License-Identifier: MIT
#include "Preview.h"

#include <QtConcurrent>

#include "DateLoader.h"
#include "OptionPanel.h"
#include "engine/RegexReplace.h"
#include "engine/TagName.h"
#include "engine/TreePlan.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

// Every name marked with why the regular expression makes none of them.
TPlan RegexMarks(std::size_t count, std::string_view message) {
    TNameList names;
    names.Reserve(count, count * message.size());
    for (std::size_t i = 0; i < count; ++i) names.Append(message);
    return TPlan(std::move(names), std::vector<TPlanStatus>(count, TPlanStatus::Invalid));
}

// Rows whose file lacks a field of the names from tags keep their names: each
// is marked, in red, with the field it lacks in place of a new name, and its
// tip says so; `notes` gets a tip for each row.
TPlan MarkMissingFields(TPlan plan, const TFileDates* dates, const TRenameSettings& settings,
                        QStringList& notes) {
    if (!NeedsMediaFields(settings)) return plan;
    notes = QStringList(static_cast<qsizetype>(plan.size()));
    const TFileDates* fitting = FittingDates(dates, plan.size());
    TNameList names;
    std::vector<TPlanStatus> statuses;
    statuses.reserve(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const auto missing = plan[i].status == TPlanStatus::Missing
                                 ? std::nullopt
                                 : MissingTagField(DateAt(fitting, i), settings);
        if (!missing) {
            names.Append(plan[i].newName);
            statuses.push_back(plan[i].status);
            continue;
        }
        const QString field = QString::fromStdString(*missing);
        names.Append(TPreview::tr("（タグに %1 がありません）").arg(field).toStdString());
        statuses.push_back(TPlanStatus::Invalid);
        notes[static_cast<qsizetype>(i)] = TPreview::tr("タグに %1 がないため、名前を変えません").arg(field);
    }
    return TPlan(std::move(names), std::move(statuses));
}

// The rows whose file has no date taken where the options ask for it.
std::vector<bool> FromModified(const TFileDates* dates, const TRenameSettings& settings) {
    std::vector<bool> rows;
    if (!dates || !NeedsDateTaken(settings)) return rows;
    rows.reserve(dates->size());
    for (const TFileDate& date : *dates) rows.push_back(FallsBack(date, settings));
    return rows;
}

} // namespace

QString ProblemCountText(const TPlan& plan) {
    const std::size_t problems = plan.ProblemCount();
    return problems == 0 ? QString() : TPreview::tr("衝突 %1 件").arg(problems);
}

TPreview::TPreview(TFileListBoxEx& list, const TOptionPanel& options, const IFileSystem& naming,
                   TDateLoader& dates, std::function<void(const QString&)> showProblems, QObject* parent)
    : QObject(parent), list_(list), options_(options), naming_(naming), dates_(dates),
      showProblems_(std::move(showProblems)) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { Finished(); });
    connect(&dates_, &TDateLoader::Ready, this, [this] {
        if (std::exchange(withoutDates_, false)) OptionsChanged();
    });
}

// A plan still being made must not outlive what it reads.
TPreview::~TPreview() { watcher_.waitForFinished(); }

const TPlanBase& TPreview::Snapshot::Base(const IFileSystem& naming) const {
    std::call_once(prepared, [&] { base = PreparePlan(folder, listed, naming, foldsCase); });
    return *base;
}

void TPreview::RowsChanged() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->directory = list_.Directory();
    snapshot->folder = list_.FolderEntries();
    snapshot->listed = list_.ItemNames();
    snapshot->folders = list_.ItemFolders();
    snapshot->foldsCase = naming_.FoldsCase();
    snapshot_ = std::move(snapshot);
    OptionsChanged();
}

void TPreview::OptionsChanged() {
    ++generation_;
    if (watcher_.isRunning()) {
        again_ = true;
        return;
    }
    Start();
}

bool TPreview::Busy() const { return watcher_.isRunning() || again_ || withoutDates_; }

// While the dates are read the names are planned without them, and planned
// again once they are there.
void TPreview::Start() {
    if (!snapshot_) return;
    again_ = false;
    running_ = generation_;
    TRenameSettings settings = options_.Gather();
    std::shared_ptr<const TFileDates> dates;
    if (NeedsDates(settings))
        dates = dates_.Dates(snapshot_->directory, snapshot_->listed, NeedsDateTaken(settings),
                             FieldsToRead(settings));
    withoutDates_ = NeedsDates(settings) && !dates;
    const bool perFolder = options_.NumberPerFolder();
    // The names typed by hand, as the rows stand now.
    TGivenNames given = list_.Model().GivenNames();
    watcher_.setFuture(QtConcurrent::run([snapshot = snapshot_, settings = std::move(settings), perFolder,
                                          dates = std::move(dates), given = std::move(given),
                                          &naming = naming_]() -> Result {
        try {
            Result result;
            // A tree: each folder's files planned as its own batch (names
            // typed by hand are for the list of one folder).
            if (AnyInSubfolder(snapshot->listed, naming) || AnyFolder(snapshot->folders)) {
                const TTreeList tree = ListedTree(snapshot->directory, snapshot->listed, settings, perFolder,
                                                  naming, dates.get(), &snapshot->folders);
                result.plan = PlanTree(tree, snapshot->folder, settings, naming, snapshot->foldsCase);
            } else {
                result.plan = PlanRenames(snapshot->Base(naming), snapshot->listed, settings, naming,
                                          dates.get(), given.empty() ? nullptr : &given);
            }
            result.plan = MarkMissingFields(std::move(result.plan), dates.get(), settings, result.notes);
            result.fromModified = FromModified(dates.get(), settings);
            return result;
        } catch (const TRegexError& e) {
            return {RegexMarks(snapshot->listed.size(), e.what()), {}};
        }
    }));
}

// A plan for rows or options that have changed since is dropped, and the
// newest request planned.
void TPreview::Finished() {
    if (again_ || running_ != generation_) return Start();
    Result result = watcher_.result();
    if (result.plan.size() != static_cast<std::size_t>(list_.Count())) return;
    showProblems_(ProblemCountText(result.plan));
    list_.Model().SetPreview(std::move(result.plan), std::move(result.fromModified), std::move(result.notes));
}

} // namespace yotsubane
