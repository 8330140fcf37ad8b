// SPDX-License-Identifier: MIT
// A soak run of the window: a folder of many files, a batch in which one file
// in ten collides with a file outside the list, and the check that every file
// is still there exactly once, where it should be.
//
//   soak_window [FILES] [PARENT]     (defaults: 100000, $YOTSUBANE_BENCH_SHM or /dev/shm)
// Prints the times, the peak memory and the result; exits 1 when a file is lost.

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>

#include "app/ErrorReport.h"
#include "app/Main.h"
#include "app/OptionPanel.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"

namespace yotsubane::bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Refuses every collision, so that nothing may go.
class RefusingMessenger : public IMessenger {
public:
    int questions = 0;
    void Error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void Failure(const QString& caption, const QString& text) override {
        Error(caption + QStringLiteral(": ") + text);
    }
    bool AskYesNo(const QString&) override { return false; }
    bool AskYesNoDefaultNo(const QString&) override { return false; }
    TOverwriteAnswer AskOverwrite(const QString&) override {
        ++questions;
        return TOverwriteAnswer::oaNo;
    }
};

std::string Numbered(char letter, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%06d.txt", letter, i);
    return name;
}

// a000000.txt ... and, for one in ten, the x-name it is to take.
std::map<std::string, std::string> Fill(IFileSystem& fs, const std::string& folder, int files) {
    std::map<std::string, std::string> expected; // content -> the name it must end at
    const auto write = [&](const std::string& name) {
        std::FILE* f = std::fopen(fs.JoinPath(folder, name).c_str(), "wb");
        if (!f || std::fputs(name.c_str(), f) < 0 || std::fclose(f) != 0) std::abort();
    };
    for (int i = 0; i < files; ++i) {
        const std::string a = Numbered('a', i);
        const std::string x = Numbered('x', i);
        write(a);
        const bool collides = i % 10 == 0;
        if (collides) {
            write(x);
            expected[x] = x;
        }
        expected[a] = collides ? a : x;
    }
    return expected;
}

// Every content once, at its expected name; the count of those that are not.
int Misplaced(IFileSystem& fs, const std::string& folder,
              const std::map<std::string, std::string>& expected) {
    std::map<std::string, std::string> found; // content -> name
    int wrong = 0;
    fs.ListFolder(folder, [&](DirEntry&& e) {
        if (e.isDirectory) {
            std::fprintf(stderr, "folder left: %s\n", e.name.c_str());
            ++wrong;
            return;
        }
        std::FILE* f = std::fopen(fs.JoinPath(folder, e.name).c_str(), "rb");
        char buffer[64] = {};
        const std::size_t n = f ? std::fread(buffer, 1, sizeof buffer - 1, f) : 0;
        if (f) std::fclose(f);
        if (!found.emplace(std::string(buffer, n), e.name).second) ++wrong;
    });
    for (const auto& [content, name] : expected) {
        const auto it = found.find(content);
        if (it == found.end() || it->second != name) ++wrong;
    }
    return wrong + static_cast<int>(found.size() > expected.size() ? found.size() - expected.size() : 0);
}

int Soak(int files, const std::string& parent) {
    const auto fs = MakeNativeFileSystem();
    std::string folder = parent + "/yotsubane-soak-XXXXXX";
    if (!mkdtemp(folder.data())) return 2;
    auto start = Clock::now();
    const auto expected = Fill(*fs, folder, files);
    std::printf("files: %zu (%d listed, %d collisions)\nfill: %.1f s\n", expected.size(), files,
                (files + 9) / 10, SecondsSince(start));

    auto messenger = std::make_unique<RefusingMessenger>();
    RefusingMessenger& asked = *messenger;
    TStartup startup;
    startup.args = {folder};
    startup.messenger = std::move(messenger);
    start = Clock::now();
    TfrmMain window(*fs, std::move(startup));
    window.show();
    window.OpenStartFolder();
    auto* filter = window.findChild<QLineEdit*>(QStringLiteral("edtFilter"));
    filter->setText(QStringLiteral("a*"));
    filter->setModified(true);
    window.btnApplyFilterClick();
    QCoreApplication::processEvents();
    std::printf("open and filter: %.1f s, %d listed\n", SecondsSince(start), window.FileList().Count());

    TRenameSettings s = ClearedRenameSettings();
    s.Replace = true;
    s.Replace_Before = "a";
    s.Replace_After = "x";
    window.Options().Apply(s);
    start = Clock::now();
    window.mnuExecuteClick();
    QCoreApplication::processEvents();
    std::printf("batch and refresh: %.1f s, %d questions\n", SecondsSince(start), asked.questions);

    start = Clock::now();
    const int wrong = Misplaced(*fs, folder, expected);
    std::printf("check: %.1f s, %d files lost or misplaced\npeak memory: %ld MiB\n", SecondsSince(start),
                wrong, PeakKilobytes() / 1024);
    fs->ListFolder(folder, [&](DirEntry&& e) { fs->DeleteEntry(fs->JoinPath(folder, e.name)); });
    fs->RemoveFolder(folder);
    return wrong == 0 ? 0 : 1;
}

} // namespace
} // namespace yotsubane::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* shm = std::getenv("YOTSUBANE_BENCH_SHM");
    const std::string parent = argc > 2 ? argv[2] : (shm && *shm ? shm : "/dev/shm");
    return yotsubane::bench::Soak(files, parent);
}
