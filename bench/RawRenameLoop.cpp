// SPDX-License-Identifier: MIT
// The floor that bench/cli_memory.sh holds yotsubane-cli to: the folder's
// files listed, sorted by name, and each renamed once with its number before
// the extension, refusing to replace, as bare system calls.
//
//   build/bench/raw_rename_loop FOLDER

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Numbered(const std::string& name, std::size_t number) {
    const auto dot = name.rfind('.');
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06zu", number);
    if (dot == std::string::npos) return name + digits;
    return name.substr(0, dot) + digits + name.substr(dot);
}

std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return names;
    while (const dirent* e = readdir(dir.get()))
        if (e->d_type == DT_REG) names.emplace_back(e->d_name);
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: raw_rename_loop FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> names = FilesOf(folder);
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string from = folder + "/" + names[i];
        const std::string to = folder + "/" + Numbered(names[i], i);
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
            std::perror(from.c_str());
            return 1;
        }
    }
    return 0;
}
