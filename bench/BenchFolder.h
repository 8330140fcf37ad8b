// SPDX-License-Identifier: MIT
#pragma once
// A folder of many empty files for benchmarks, made quickly under a given
// parent and removed with everything in it at the end.

#include <string>
#include <vector>

namespace yotsubane::bench {

class BenchFolder {
public:
    // Makes a new folder under `parent` holding `count` empty files named
    // prefix + zero-padded number + ext. Throws when it cannot.
    BenchFolder(std::string parent, int count, std::string prefix = "f", std::string ext = ".txt");
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& Path() const { return path_; }
    // The file names in the order they were made.
    const std::vector<std::string>& Names() const { return names_; }
    // Empties the folder and makes the same files again, e.g. after a rename.
    void Refill();

private:
    void MakeFiles() const;

    std::string path_;
    std::vector<std::string> names_;
};

} // namespace yotsubane::bench
