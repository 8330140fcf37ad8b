#include "FolderFiles.h"

#include "KeysAhead.h"
#include "platform/FileSystem.h"

namespace yotsubane {
TFolderFiles::TFolderFiles(const std::string& folder, IFileSystem& fs,
                           const std::vector<std::string_view>* given) {
    std::vector<std::size_t> ends;
    const auto add = [&](std::string_view name) {
        names_.append(name);
        ends.push_back(names_.size());
    };
    if (given) {
        for (const auto& name : *given) add(name);
        listed_ = true;
    } else {
        listed_ = fs.ListNameKinds(folder, [&](std::string_view name, bool isDirectory) {
            if (!isDirectory) add(name);
        });
    }
    // The names stay where they are now: the table may view them.
    files_ = TNameTable(false, ends.size());
    std::size_t begin = 0;
    for (const std::size_t end : ends) {
        const std::string_view name = std::string_view(names_).substr(begin, end - begin);
        files_.AddNew(files_.KeyOf(name), TNameTable::Kind::File);
        begin = end;
    }
}

std::vector<bool> TFolderFiles::Present(const std::vector<std::string>& names, const std::string& folder,
                                        IFileSystem& fs) const {
    const std::size_t n = names.size();
    TKeysAhead keys(
        n,
        [&](std::size_t i) { return fs.IsValidName(names[i]) ? files_.KeyOf(names[i]) : TNameTable::Key{}; },
        [&](const TNameTable::Key& key) { files_.Prefetch(key); });
    std::vector<bool> present(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const TNameTable::Key& key = keys.At(i);
        if (key.name.empty()) continue;
        present[i] = (listed_ && files_.Find(key).found) || fs.FileExists(fs.JoinPath(folder, names[i]));
    }
    return present;
}

} // namespace yotsubane
