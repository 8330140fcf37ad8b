// SPDX-License-Identifier: MIT
// The bare limit of renaming every file of a tree: each folder opened once,
// its files renamed by renameat to their name and SUFFIX, its folders walked
// the same way. What bench/tree_vs_find.sh times beside yotsubane-cli.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

long RenameIn(int parent, const char* name, const std::string& suffix) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return -1;
    DIR* dir = fdopendir(fd);
    if (!dir) return -1;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        (e->d_type == DT_DIR ? folders : files).push_back(entry);
    }
    long renamed = 0;
    for (const auto& file : files)
        if (renameat(fd, file.c_str(), fd, (file + suffix).c_str()) == 0) ++renamed;
    for (const auto& folder : folders) renamed += RenameIn(fd, folder.c_str(), suffix);
    closedir(dir);
    return renamed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tree_rename_loop FOLDER SUFFIX\n");
        return 2;
    }
    const long renamed = RenameIn(AT_FDCWD, argv[1], argv[2]);
    std::printf("%ld\n", renamed);
    return renamed < 0 ? 1 : 0;
}
