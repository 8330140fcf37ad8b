#include "Preview.h"

#include <QtConcurrent>

#include "OptionPanel.h"
#include "engine/RegexReplace.h"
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

} // namespace

QString ProblemCountText(const TPlan& plan) {
    const std::size_t problems = plan.ProblemCount();
    return problems == 0 ? QString() : QStringLiteral("衝突 %1件").arg(problems);
}

TPreview::TPreview(TFileListBoxEx& list, const TOptionPanel& options, const IFileSystem& naming,
                   std::function<void(const QString&)> showProblems, QObject* parent)
    : QObject(parent), list_(list), options_(options), naming_(naming),
      showProblems_(std::move(showProblems)) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { Finished(); });
}

// A plan still being made must not outlive what it reads.
TPreview::~TPreview() { watcher_.waitForFinished(); }

const TPlanBase& TPreview::Snapshot::Base(const IFileSystem& naming) const {
    std::call_once(prepared, [&] { base = PreparePlan(folder, listed, naming, foldsCase); });
    return *base;
}

void TPreview::RowsChanged() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->folder = list_.FolderEntries();
    snapshot->listed = list_.ItemNames();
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

bool TPreview::Busy() const { return watcher_.isRunning() || again_; }

void TPreview::Start() {
    if (!snapshot_) return;
    again_ = false;
    running_ = generation_;
    watcher_.setFuture(QtConcurrent::run(
        [snapshot = snapshot_, settings = options_.Gather(), &naming = naming_] {
            try {
                return PlanRenames(snapshot->Base(naming), snapshot->listed, settings, naming);
            } catch (const TRegexError& e) {
                return RegexMarks(snapshot->listed.size(), e.what());
            }
        }));
}

// A plan for rows or options that have changed since is dropped, and the
// newest request planned.
void TPreview::Finished() {
    if (again_ || running_ != generation_) return Start();
    TPlan plan = watcher_.result();
    if (plan.size() != static_cast<std::size_t>(list_.Count())) return;
    showProblems_(ProblemCountText(plan));
    list_.Model().SetPreview(std::move(plan));
}

} // namespace yotsubane
