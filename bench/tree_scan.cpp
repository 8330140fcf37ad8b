// SPDX-License-Identifier: MIT
// Lists a tree as yotsubane-cli --recursive does (ScanTree: every folder's
// names and identities, sorted) and prints how many files it holds: what
// bench/tree_vs_find.sh times beside find.
#include <cstdio>

#include "listing/TreeScan.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tree_scan FOLDER\n");
        return 2;
    }
    const auto fs = yotsubane::MakeNativeFileSystem();
    const yotsubane::TTreeScan tree =
        yotsubane::ScanTree(*fs, argv[1], "*", yotsubane::TSortOrder::soName, yotsubane::kWholeTree);
    std::size_t files = 0;
    for (const auto& folder : tree.folders) files += folder.scan.files.size();
    std::printf("%zu\n", files);
    return tree.failed ? 1 : 0;
}
