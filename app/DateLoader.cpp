// SPDX-License-Identifier: MIT
#include "DateLoader.h"

#include <QtConcurrent>

#include "listing/DateReader.h"

namespace yotsubane {
namespace {

// Reads file dates on a pool thread and caches them by name for one folder. Dates answers from the
// cache or returns null and starts a reading; Finished stores the result and emits Ready, upon
// which the caller asks again. Only one reading runs at a time: a request it does not serve stops
// it, and the new one starts when asked for after Ready. The cache belongs to the loader's thread,
// and the worker shares only the job, with its atomic counter and stop flag, and the file system.
constexpr int kProgressMs = 100;

// Whether fields of `had` include those of `wanted`.
bool Holds(TFieldKinds had, TFieldKinds wanted) {
    return (had.music || !wanted.music) && (had.photo || !wanted.photo);
}
bool operator==(TFieldKinds a, TFieldKinds b) { return a.music == b.music && a.photo == b.photo; }

} // namespace

TDateLoader::TDateLoader(IFileSystem& fs, QObject* parent) : QObject(parent), fs_(fs) {
    ticker_.setInterval(kProgressMs);
    connect(&ticker_, &QTimer::timeout, this, [this] { ShowProgress(); });
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { Finished(); });
}

// The reading uses the file system, which may not outlive the window.
TDateLoader::~TDateLoader() {
    if (job_) job_->stop = true;
    watcher_.waitForFinished();
}

void TDateLoader::Forget() {
    if (job_) job_->stop = true;
    known_.clear();
    folder_.clear();
    taken_ = false;
    fields_ = {};
}

bool TDateLoader::Covers(const std::string& folder, const std::vector<std::string>& names, bool taken,
                         TFieldKinds fields) const {
    if (folder != folder_ || (taken && !taken_) || !Holds(fields_, fields)) return false;
    for (const std::string& name : names)
        if (!known_.contains(name)) return false;
    return true;
}

std::shared_ptr<const TFileDates> TDateLoader::Dates(const std::string& folder,
                                                     const std::vector<std::string>& names, bool taken,
                                                     TFieldKinds fields) {
    if (Covers(folder, names, taken, fields)) {
        auto dates = std::make_shared<TFileDates>();
        dates->reserve(names.size());
        for (const std::string& name : names) dates->push_back(known_.at(name));
        return dates;
    }
    const bool asked = job_ && !job_->stop && job_->folder == folder && job_->names == names &&
                       (job_->taken || !taken) && Holds(job_->fields, fields);
    if (!reading_)
        Start(folder, names, taken, fields);
    else if (!asked)
        job_->stop = true; // Finished asks again through Ready
    return nullptr;
}

void TDateLoader::Start(const std::string& folder, const std::vector<std::string>& names, bool taken,
                        TFieldKinds fields) {
    job_ = std::make_shared<Job>();
    job_->folder = folder;
    job_->names = names;
    job_->taken = taken;
    job_->fields = fields;
    reading_ = true;
    watcher_.setFuture(QtConcurrent::run([job = job_, &fs = fs_] {
        TDateReading reading{job->taken, &job->done, &job->stop};
        reading.fields = job->fields;
        return ReadFileDates(fs, job->folder, job->names, reading);
    }));
    ShowProgress();
    ticker_.start();
}

void TDateLoader::ShowProgress() {
    if (job_)
        Q_EMIT Progress(job_->done.load(), job_->names.size(), job_->taken,
                        job_->fields.music || job_->fields.photo);
}

// Dates of a reading cut off are no dates of the folder as it is now.
void TDateLoader::Finished() {
    ticker_.stop();
    reading_ = false;
    filesRead_ += job_->done.load();
    if (!job_->stop) {
        ShowProgress();
        if (job_->folder != folder_ || job_->taken != taken_ || !(job_->fields == fields_)) known_.clear();
        folder_ = job_->folder;
        taken_ = job_->taken;
        fields_ = job_->fields;
        const TFileDates dates = watcher_.result();
        for (std::size_t i = 0; i < dates.size(); ++i) known_[job_->names[i]] = dates[i];
    }
    Q_EMIT Ready();
}

} // namespace yotsubane
