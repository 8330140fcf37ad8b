#include "DateReader.h"

#include "platform/FileSystem.h"

namespace yotsubane {

TFileDates ReadFileDates(IFileSystem& fs, const std::string& folder, const std::vector<std::string>& names,
                         const TDateReading& reading) {
    TFileDates dates(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (reading.stop && reading.stop->load()) break;
        const std::string path = fs.JoinPath(folder, names[i]);
        if (const auto time = fs.ReadModifiedTime(path)) dates[i].modified = *time;
        if (reading.taken) dates[i].taken = ReadPhotoDate(path);
        if (reading.done) ++*reading.done;
    }
    return dates;
}

} // namespace yotsubane
