// SPDX-License-Identifier: MIT
#include "TreeScan.h"

#include <algorithm>

#include "platform/DotFiles.h"

namespace yotsubane {
namespace {

struct Pending {
    std::string relative;
    std::string path;
    int level = 0;
};

std::vector<std::string> SortedFolders(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

std::string RelativeName(const IFileSystem& fs, const std::string& relative, const std::string& name) {
    return relative.empty() ? name : fs.JoinPath(relative, name);
}

TTreeScan ScanTree(IFileSystem& fs, const std::string& folder, const std::string& mask, TSortOrder order,
                   int depth, const TPhotoDateReader& readTaken, bool withDotFiles) {
    TTreeScan tree;
    // Depth first by hand: a deep tree costs no stack.
    std::vector<Pending> pending{{{}, folder, 0}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        TTreeFolderScan read;
        read.id = fs.FileIdOf(next.path).value_or(TFileId{});
        read.scan = ScanNames(fs, next.path, mask, order, readTaken, withDotFiles);
        if (read.scan.failed) {
            if (next.level == 0) {
                tree.failed = true;
                return tree;
            }
            tree.unreadable.push_back(std::move(next.relative));
            continue;
        }
        if (depth == kWholeTree || next.level < depth) {
            const std::vector<std::string> subs = SortedFolders(read.scan.folders);
            for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub) {
                if (!withDotFiles && IsDotFile(*sub)) continue;
                pending.push_back(
                    {RelativeName(fs, next.relative, *sub), fs.JoinPath(next.path, *sub), next.level + 1});
            }
        }
        read.relative = std::move(next.relative);
        read.path = std::move(next.path);
        tree.folders.push_back(std::move(read));
    }
    return tree;
}

} // namespace yotsubane
