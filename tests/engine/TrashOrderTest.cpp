// SPDX-License-Identifier: MIT
// The order in which an overwritten file goes to the trash: its place there
// recorded in the journal, the journal synced, and only then the move, so
// that a power cut at any moment leaves a journal that knows where it went.
// Every call that matters, journal syncs included, is logged in one sequence.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <sstream>

#include "JournalFixture.h"
#include "platform/ForwardingFileSystem.h"
#include "platform/JournalFile.h"

namespace yotsubane::test {
namespace {

using Log = std::vector<std::string>;

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of(kSeparator) + 1); }

// The sync of the journal at `journal`, logged as its last record: "sync R a1
// placed" once the record has the file's place in the trash.
struct SyncWatch {
    std::string journal;
    Log* log;
};
// A call to fsync has no room for a context: the watch of the running test.
SyncWatch* watch = nullptr;

void LogSync(int fd) {
    std::array<char, PATH_MAX> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const auto length = readlink(link.c_str(), target.data(), target.size() - 1);
    if (length <= 0 || std::string(target.data(), static_cast<std::size_t>(length)) != watch->journal) return;
    const auto text = ReadWholeFile(watch->journal);
    if (!text || text->empty()) return;
    const std::string body = text->substr(0, text->size() - 1);
    std::istringstream last(body.substr(body.find_last_of('\n') + 1));
    std::vector<std::string> fields;
    for (std::string field; std::getline(last, field, '\t');) fields.push_back(field);
    std::string entry = "sync " + fields[0];
    if (fields[0] == "R")
        entry += " " + fields[2] + (fields.size() > 3 && !fields[3].empty() ? " placed" : "");
    watch->log->push_back(entry);
}

class WatchScope {
public:
    explicit WatchScope(SyncWatch& w) { watch = &w; }
    ~WatchScope() { watch = nullptr; }
    WatchScope(const WatchScope&) = delete;
    WatchScope& operator=(const WatchScope&) = delete;
};

class RecordingFileSystem : public TForwardingFileSystem {
public:
    RecordingFileSystem(IFileSystem& inner, Log& log) : TForwardingFileSystem(inner), log_(log) {}
    bool MoveEntry(const std::string& from, const std::string& to) override {
        log_.push_back("move " + NameOf(from) + " " + NameOf(to));
        return Inner().MoveEntry(from, to);
    }
    bool ReplaceEntry(const std::string& from, const std::string& to) override {
        log_.push_back("replace " + NameOf(from) + " " + NameOf(to));
        return Inner().ReplaceEntry(from, to);
    }

private:
    Log& log_;
};

class RecordingTrash : public ITrash {
public:
    RecordingTrash(std::unique_ptr<ITrash> inner, Log& log) : inner_(std::move(inner)), log_(log) {}
    std::optional<TTrashSlot> Reserve(const std::string& path) override {
        log_.push_back("reserve " + NameOf(path));
        return inner_->Reserve(path);
    }
    bool Commit(const TTrashSlot& slot, const std::string& path) override {
        log_.push_back("trash " + NameOf(path));
        return inner_->Commit(slot, path);
    }
    void Release(const TTrashSlot& slot) override { inner_->Release(slot); }
    bool Restore(const std::string& trashedPath, const std::string& path) override {
        log_.push_back("untrash " + NameOf(path));
        return inner_->Restore(trashedPath, path);
    }
    void Forget(const std::string& trashedPath) override { inner_->Forget(trashedPath); }
    void ForgetUnused(const std::string& path) override { inner_->ForgetUnused(path); }

private:
    std::unique_ptr<ITrash> inner_;
    Log& log_;
};

class TrashOrderTest : public JournalTest {
protected:
    TrashOrderTest() : JournalTest(recording) {
        trash = std::make_unique<RecordingTrash>(std::move(trash), log);
    }

    // The calls from the first step of a file's way to the trash on (a
    // first move, refused as the name is taken, comes before).
    Log TrashWay() const {
        const auto at = std::find_if(log.begin(), log.end(), [](const std::string& entry) {
            return entry.starts_with("sync R") || entry.starts_with("reserve") || entry.starts_with("trash");
        });
        return {at, log.end()};
    }

    Log log;
    RecordingFileSystem recording{*native, log};
};

// "a" takes the name "a1", answered Yes: a1 goes to the trash, and again
// when the batch is redone after its undo.
TEST_F(TrashOrderTest, ThePlaceIsRecordedAndSyncedBeforeTheFileMoves) {
    MakeFiles({"a", "a1"});
    host.answers = {TOverwriteAnswer::oaYes};
    SyncWatch sync{JournalPathFor(state.Path(), dir.Path(), fs), &log};
    const WatchScope watching(sync);
    ASSERT_TRUE(Run({"a"}, Numbering(1, 1)));
    EXPECT_EQ(TrashWay(),
              (Log{"sync R a1", "reserve a1", "sync R a1 placed", "trash a1", "move a a1", "sync E"}));
    ASSERT_TRUE(Undo().leftAlone.empty());
    log.clear();
    ASSERT_TRUE(Redo().leftAlone.empty());
    EXPECT_EQ(TrashWay(),
              (Log{"sync R a1", "reserve a1", "sync R a1 placed", "trash a1", "move a a1", "sync E"}));
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"a1", "a#"}}));
}

} // namespace
} // namespace yotsubane::test

// Every sync of the program's files passes here first; the one of the
// watched journal is logged.
extern "C" int fsync(int fd) {
    if (yotsubane::test::watch) yotsubane::test::LogSync(fd);
    return static_cast<int>(syscall(SYS_fsync, fd));
}
