#include "FileInfoList.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace yotsubane {

std::vector<std::string> SplitMask(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    return pieces;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

std::vector<TMask> MakePieces(const std::string& text) {
    std::vector<TMask> pieces;
    for (auto& piece : SplitMask(text)) pieces.emplace_back(std::move(piece));
    return pieces;
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

std::string ExtOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

TFileInfo FolderInfo(DirEntry&& e) {
    return TFileInfo{true, std::move(e.name), {}, 0, e.modified, e.attributes, e.id};
}

TFileInfo FileInfo(DirEntry&& e) {
    std::string ext = ExtOf(e.name);
    return TFileInfo{false, std::move(e.name), std::move(ext), e.size, e.modified, e.attributes, e.id};
}

bool Admits(const std::vector<TMask>& pieces, std::string_view name) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [name](const TMask& piece) { return piece.Matches(name); });
}

// Names are unique within a folder, so the raw bytes settle every tie.
bool NameLess(const TFileInfo& a, const TFileInfo& b) {
    const int c = CompareText(a.Name, b.Name);
    return c != 0 ? c < 0 : a.Name < b.Name;
}

bool ExtLess(const TFileInfo& a, const TFileInfo& b) {
    const int c = CompareText(a.Ext, b.Ext);
    return c != 0 ? c < 0 : NameLess(a, b);
}

template <typename Key> auto ByKey(Key key) {
    return [key](const TFileInfo& a, const TFileInfo& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        return ka != kb ? ka < kb : a.Name < b.Name;
    };
}

// The first eight bytes of a name, folded, as one number: most comparisons of
// a sort by name end there, without touching the entries.
std::uint64_t FoldedPrefix(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = i < name.size() ? static_cast<unsigned char>(AsciiUpper(name[i])) : 0u;
        key = (key << 8) | byte;
    }
    return key;
}

struct NameKey {
    std::uint64_t prefix;
    std::uint32_t index;
};

// Names hold no NUL byte, so the zero padding of a short name sorts it before
// every longer name with the same beginning, as the full comparison does.
void SortByName(std::vector<TFileInfo>& entries) {
    std::vector<NameKey> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys[i] = {FoldedPrefix(entries[i].Name), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&entries](const NameKey& a, const NameKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return NameLess(entries[a.index], entries[b.index]);
    });
    std::vector<TFileInfo> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
}

} // namespace

TFileInfoList::TFileInfoList(IFileSystem& fs) : fs_(fs), pieces_(MakePieces(mask_)) {}

void TFileInfoList::SetDirectory(const std::string& path) {
    directory_ = path;
    Scan();
    Sort();
}

void TFileInfoList::SetMask(const std::string& text) {
    if (text == mask_) return;
    mask_ = text;
    pieces_ = MakePieces(mask_);
    Scan();
    Sort();
}

void TFileInfoList::SetSortOrder(TSortOrder order) {
    if (order == sortOrder_) return;
    sortOrder_ = order;
    Sort();
}

// One pass over the folder gathers sub-folders and files apart. After a
// rejected piece no file is tested any more, but the sub-folders are still
// gathered to the end, so that all of them stay with the files admitted so far.
void TFileInfoList::Scan() {
    ClearEntries();
    // Files straight into the entries, the folders put before them at the
    // end: the many files are gathered once, in place.
    std::vector<TFileInfo> folders;
    std::vector<TFileInfo>& files = entries_;
    std::optional<TMaskError> rejected;
    const auto take = [&](DirEntry&& e) {
        if (IsDotName(e.name)) return;
        if (e.isDirectory || (e.attributes & faDirectory)) {
            folders.push_back(FolderInfo(std::move(e)));
            return;
        }
        try {
            if (!rejected && Admits(pieces_, e.name)) return files.push_back(FileInfo(std::move(e)));
        } catch (const TMaskError& error) {
            rejected = error;
        }
        others_.push_back(std::move(e.name));
    };
    const bool listed =
        namesOnly_ ? fs_.ListIds(directory_,
                                 [&](std::string_view name, bool isDirectory, TFileId id) {
                                     DirEntry e;
                                     e.name = name;
                                     e.isDirectory = isDirectory;
                                     e.id = id;
                                     take(std::move(e));
                                 })
                   : fs_.ListFolder(directory_, take);
    scanFailed_ = !listed;
    if (!listed) return entries_.clear();
    entries_.insert(entries_.begin(), std::make_move_iterator(folders.begin()),
                    std::make_move_iterator(folders.end()));
    if (rejected) throw *rejected;
}

void TFileInfoList::Sort() {
    switch (sortOrder_) {
    case TSortOrder::soName:
        SortByName(entries_);
        break;
    case TSortOrder::soExt:
        std::sort(entries_.begin(), entries_.end(), ExtLess);
        break;
    case TSortOrder::soSize:
        std::sort(entries_.begin(), entries_.end(), ByKey([](const TFileInfo& f) { return f.Size; }));
        break;
    case TSortOrder::soTime:
        std::sort(entries_.begin(), entries_.end(), ByKey([](const TFileInfo& f) { return f.Time; }));
        break;
    case TSortOrder::soAttr:
        std::sort(entries_.begin(), entries_.end(), ByKey([](const TFileInfo& f) { return f.Attr; }));
        break;
    }
}

void TFileInfoList::ClearEntries() {
    entries_.clear();
    others_.clear();
}

} // namespace yotsubane
