// SPDX-License-Identifier: MIT
#include "ModelCase.h"

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "support/ReferenceCompose.h"

namespace yotsubane::test {
namespace {

// Draws a whole random batch from one seed, builds its starting folder tree, and prints cases and
// outcomes as text for failure messages. One generator feeds all the helpers, shuffles included,
// so each value depends on how many draws came before it. Adding, removing or moving a draw
// therefore changes what existing seeds give from that point on. MakeCase fixes the order:
// entries, then the list taken from them, then settings, then collisions computed from all three,
// then answers and faults. StartTree and the Describe functions draw nothing and only read a
// finished case or outcome.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : random_(seed) {}
    // Gives 0 to n - 1. For n == 0 it returns 0 without dividing and without using up a draw.
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : random_() % n; }
    // Both ends are included: Between(-100, 100) takes Below(201), 0 to 200, and adds -100. low
    // must not exceed high, or the unsigned conversion can turn the negative span into a huge one.
    int Between(int low, int high) {
        return low + static_cast<int>(Below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // Below(100) gives 0 to 99, so 0 percent never holds and 100 always does. A draw is used up
    // either way.
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    // The vector must not be empty, since index 0 would then be read. The result refers into the
    // vector, so callers that pass a temporary list copy the value within the same statement.
    template <class T> const T& From(const std::vector<T>& values) { return values[Below(values.size())]; }
    std::mt19937_64& Engine() { return random_; }

private:
    std::mt19937_64 random_;
};

// Several stems differ only in case, and the empty one lets a name consist of just a number or an
// extension, or of nothing at all.
const std::vector<std::string> kStems = {"a",    "b",  "c", "A", "B",  "x",   "p",    "img", "IMG",
                                         "写真", "ｚ", "1", "2", "10", "a.b", "file", ""};
const std::vector<std::string> kExtensions = {"", ".txt", ".TXT", ".jpg", ".JPG", ".tar.gz", ".", ".a"};
// These include bytes that are not valid UTF-8, a three-byte character cut after two bytes, and
// names of 255 and 254 bytes, at and just under the 255 that AddCollisions accepts.
const std::vector<std::string> kOddNames = {"line\nbreak",
                                            "tab\tname",
                                            " lead",
                                            "~$tmp",
                                            "$x",
                                            "bad\xFF\xFE",
                                            "\xE5\x86",
                                            std::string(255, 'L'),
                                            std::string(250, 'n') + ".txt",
                                            ".hidden",
                                            "trail.",
                                            "tmp0000",
                                            "tmp0001",
                                            "-x",
                                            "a..",
                                            "..."};
// Listed names that usually match no entry. Some can still exist by chance, as "tmp0000" is also
// among the odd names, while "", "." and ".." are turned down by RandomEntries.
const std::vector<std::string> kGhosts = {
    "ghost", "tmp0000", "", ".", "..", "../outside/o", "a/b", std::string(256, 'g'), "zz\n", "w/../a"};

std::string NumberText(Draw& d) {
    std::string digits = std::to_string(d.Between(0, 20));
    // The width is a minimum: 7 at width 3 becomes "007", but 15 at width 1 stays "15".
    const int width = d.Between(1, 6);
    while (static_cast<int>(digits.size()) < width) digits = "0" + digits;
    return digits;
}

// May return an empty string or ".", from the empty stem with no number, so callers must filter
// the result.
std::string RandomName(Draw& d) {
    if (d.Chance(12)) return d.From(kOddNames);
    std::string name = d.From(kStems);
    if (d.Chance(40)) name += NumberText(d);
    return name + d.From(kExtensions);
}

// The largest draw gives 946684800 + 631151999, the last second of 2019 in UTC. The braces fix the
// order, seconds before nanoseconds.
FileTime RandomTime(Draw& d) {
    // 2000 to 2020, with a fraction of a second.
    return {946684800 + static_cast<std::int64_t>(d.Below(631152000)),
            static_cast<std::int32_t>(d.Below(1000000000))};
}

// Half the cases get 1 to 10 files, three in ten get 11 to 50, and a fifth get 51 to 200.
int FileCount(Draw& d) {
    const int kind = d.Between(0, 9);
    if (kind < 5) return d.Between(1, 10);
    if (kind < 8) return d.Between(11, 50);
    return d.Between(51, 200);
}

std::vector<StartEntry> RandomEntries(Draw& d) {
    std::vector<StartEntry> entries;
    std::set<std::string> taken;
    const int files = FileCount(d);
    const int folders = d.Chance(15) ? d.Between(1, 2) : 0;
    // Duplicates make an attempt fail, so the cap guarantees an end. A case may then hold fewer
    // entries than were asked for.
    for (int attempt = 0; static_cast<int>(entries.size()) < files + folders && attempt < 4000; ++attempt) {
        std::string name = RandomName(d);
        // The set compares bytes, so "a" and "A" can both be entries. The insert comes last, so
        // only usable names are recorded.
        if (name.empty() || name == "." || name == ".." || !taken.insert(name).second) continue;
        StartEntry e;
        e.name = std::move(name);
        // Files fill the first places and folders the rest: with 5 files and 2 folders, entries 0
        // to 4 are files, 5 and 6 folders.
        e.folder = static_cast<int>(entries.size()) >= files;
        e.readOnly = !e.folder && d.Chance(10);
        e.modified = RandomTime(d);
        // The running number makes each content unique within the folder, so a file can be
        // recognised after its name has changed.
        e.content = "#" + std::to_string(entries.size()) + ":" + e.name;
        entries.push_back(std::move(e));
    }
    // Mixes the folders in among the files. The contents keep the numbers given before the
    // shuffle.
    std::shuffle(entries.begin(), entries.end(), d.Engine());
    return entries;
}

std::vector<std::string> RandomList(Draw& d, const std::vector<StartEntry>& entries) {
    std::vector<std::string> list;
    // Half the lists leave nothing out, a quarter drop about a tenth of the entries, and a quarter
    // about half.
    const int removal = d.From(std::vector<int>{0, 0, 10, 50});
    for (const auto& e : entries)
        if (!d.Chance(removal)) list.push_back(e.name);
    std::shuffle(list.begin(), list.end(), d.Engine());
    const int ghosts = d.Chance(30) ? d.Between(1, 3) : 0;
    // Below(size + 1) also allows the position after the last name, and gives 0 for an empty list.
    for (int i = 0; i < ghosts; ++i)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(d.Below(list.size() + 1)), d.From(kGhosts));
    // Now and then one name is listed twice. The inserted value refers into the same vector, which
    // the standard library's single-element insert has to cope with.
    if (!list.empty() && d.Chance(4))
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(d.Below(list.size() + 1)),
                    list[d.Below(list.size())]);
    return list;
}

std::string RandomDatetime(Draw& d) {
    if (d.Chance(50)) {
        // Mixes text that is no date, dates and hours out of range, and a trailing space with
        // valid edge dates such as the leap day of 2024.
        const std::vector<std::string> odd = {"",
                                              "garbage",
                                              "2024/13/01 00:00:00",
                                              "2023/02/29 10:00:00",
                                              "2024/02/29 10:00:00",
                                              "2024/01/02 03:04:05 ",
                                              "2024/01/02 24:00:00",
                                              "1999/12/31 23:59:59"};
        return d.From(odd);
    }
    char text[32];
    // Days stop at 28 so that the date exists in every month. The text takes 19 characters and its
    // terminator, well within the buffer.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", d.Between(1990, 2030), d.Between(1, 12),
                  d.Between(1, 28), d.Between(0, 23), d.Between(0, 59), d.Between(0, 59));
    return text;
}

TRenameSettings RandomSettings(Draw& d) {
    TRenameSettings s;
    s.Sequence = d.Chance(60);
    s.AppendSeq = d.Chance(50);
    s.BaseFileName = d.From(std::vector<std::string>{"", "", "a", "img", "x.", "写", "p"});
    s.NumberLength = d.Chance(90) ? d.Between(1, 3) : d.From(std::vector<int>{4, 6, 8, 100});
    s.StartNumber = d.Chance(85) ? d.Between(0, 10) : d.From(std::vector<int>{95, 999990, 999999});
    s.AutoUpDigit = d.Chance(50);
    s.Prefix = d.Chance(25);
    s.Prefix_Value = d.From(std::vector<std::string>{"", "a", "p", "x_", "sub/", ".", "~$", "写真"});
    s.Suffix = d.Chance(25);
    s.Suffix_Value = d.From(std::vector<std::string>{"", "a", "_s", ".", "..", "/", "1"});
    s.Replace = d.Chance(30);
    s.Replace_Before = d.From(std::vector<std::string>{"", "a", "A", ".", "txt", "写", "1", "0", "\xE5"});
    s.Replace_After = d.From(std::vector<std::string>{"", "b", "a", "A", "/", "..", "写真", "0"});
    s.UpperLower = d.Chance(30);
    s.UpperLowerIndex = d.From(std::vector<int>{-1, 0, 1, 1, 0, 4});
    s.Extension = d.Chance(20);
    s.Extention_Value = d.From(std::vector<std::string>{"", "txt", ".jpg", ".", "TXT", "a/b", "..", "gz"});
    if (d.Chance(15)) s.Sequence = s.Prefix = s.Suffix = s.Replace = s.UpperLower = s.Extension = false;
    s.Timestamp = d.Chance(30);
    s.TimestampType = d.From(std::vector<int>{0, 1, 1, 0, 2, -1});
    s.Datetime = RandomDatetime(d);
    s.TimestampHour = d.Chance(95) ? d.Between(-100, 100) : d.From(std::vector<int>{-100000, 100000});
    s.TimestampMin = d.Chance(80) ? d.Between(-120, 120) : 0;
    s.Attribute = d.Chance(30);
    s.AttrSystem = d.Chance(50);
    s.AttrHidden = d.Chance(50);
    s.AttrReadOnly = d.Chance(50);
    s.AttrArchive = d.Chance(50);
    return s;
}

// Files that already carry names the batch will give, so that it must ask.
void AddCollisions(Draw& d, ModelCase& c) {
    std::set<std::string> taken;
    for (const auto& e : c.entries) taken.insert(e.name);
    // One counter serves the whole loop, and RefCompose runs for each listed name before any is
    // skipped, as the numbering follows the list.
    RefCounter counter{c.settings.StartNumber, c.settings.NumberLength, c.settings.NumberStep};
    const int share = d.From(std::vector<int>{0, 10, 30, 60});
    for (const auto& listed : c.list) {
        std::string name = RefCompose(listed, c.settings, counter);
        while (!name.empty() && name.back() == '.') name.pop_back();
        // The order matters: a name refused by chance is not put in the set, so a later listed
        // name that composes to the same one may still be added. Names of dots alone are empty by
        // now.
        if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos || !d.Chance(share) ||
            !taken.insert(name).second)
            continue;
        const bool folder = d.Chance(5);
        // Numbering goes on from the current size, so the new contents do not repeat those of
        // RandomEntries.
        c.entries.push_back({name, folder, !folder && d.Chance(10), RandomTime(d),
                             "#" + std::to_string(c.entries.size()) + ":" + name});
    }
}

// Files named as the numbers the batch gives, listed in another order, so
// that they take each other's names in chains and cycles; some names are
// missing or held by a file outside the list, some numbers change only case.
void MakeNumbersTrade(Draw& d, ModelCase& c) {
    const std::string base = d.From(std::vector<std::string>{"p", "P", "img"});
    TRenameSettings& s = c.settings;
    s.Sequence = true;
    s.AppendSeq = false;
    s.BaseFileName = base;
    s.NumberLength = d.Between(1, 2);
    s.StartNumber = d.Between(0, 3);
    // With these off and AppendSeq false, new names come from the base and the number, which is
    // what nameOf imitates.
    s.Prefix = s.Suffix = s.Replace = s.Extension = false;
    s.UpperLower = d.Chance(10);
    const int count = d.Between(2, 40);
    // With start 2 and length 2, k = 0 gives "p02.txt" for base "p". A "P" in place of "p" makes a
    // name that differs only in case.
    const auto nameOf = [&](int k) {
        std::string number = std::to_string(s.StartNumber + k);
        while (static_cast<int>(number.size()) < s.NumberLength) number = "0" + number;
        return (d.Chance(3) ? std::string("P") : base) + number + ".txt";
    };
    std::vector<StartEntry> entries;
    std::set<std::string> taken;
    for (int k = 0; k < count + 2; ++k) {
        std::string name = d.Chance(12) ? RandomName(d) : nameOf(k);
        // A rejected name is not drawn again, so its number stays missing from the folder.
        if (name.empty() || name == "." || name == ".." || !taken.insert(name).second) continue;
        entries.push_back({name, false, d.Chance(5), RandomTime(d), "#" + std::to_string(k) + ":" + name});
    }
    // Replaces what RandomEntries, RandomList and AddCollisions made. Entries left out of the list
    // below stay in the folder and hold their names.
    c.entries = entries;
    c.list.clear();
    for (const auto& e : entries)
        if (!d.Chance(10)) c.list.push_back(e.name);
    std::shuffle(c.list.begin(), c.list.end(), d.Engine());
    // Mostly swaps: neighbours of the sorted list traded in pairs.
    if (d.Chance(40)) {
        std::sort(c.list.begin(), c.list.end());
        // Turns p1, p2, p3, p4 into p2, p1, p4, p3, so numbering from 1 makes p1 and p2 trade
        // names. Testing k + 1 covers an empty list and leaves an odd last name in place.
        for (std::size_t k = 0; k + 1 < c.list.size(); k += 2) std::swap(c.list[k], c.list[k + 1]);
    }
}

// The 4 must match the number of answers, whose values run from 0, as AnswerName also relies on.
TOverwriteAnswer RandomAnswer(Draw& d) { return static_cast<TOverwriteAnswer>(d.Below(4)); }

FaultPlan RandomFaults(Draw& d, std::uint64_t seed) {
    FaultPlan plan;
    plan.seed = seed;
    // One case in five keeps only the seed in its plan, with no operations chosen.
    if (d.Chance(20)) return plan;
    plan.perMille = d.From(std::vector<int>{10, 50, 200, 500});
    // Each operation has its own bit. The pass repeats while none was chosen, so a plan that gets
    // this far names at least one.
    while (plan.ops == 0)
        for (int op = 0; op < kFsOpCount; ++op)
            if (d.Chance(40)) plan.ops |= 1u << op;
    return plan;
}

// The table is indexed by the enum's value, so it must follow the enum's order and grow with it.
const char* AnswerName(TOverwriteAnswer a) {
    static constexpr const char* kNames[] = {"Yes", "No", "YesToAll", "NoToAll"};
    return kNames[static_cast<int>(a)];
}

const char* OutcomeName(TFileOutcome o) {
    static constexpr const char* kNames[] = {"Renamed", "UpdatedInPlace", "Refused",
                                             "Failed",  "LeftInTemp",     "Skipped"};
    return kNames[static_cast<int>(o)];
}

} // namespace

ModelCase MakeCase(std::uint64_t seed) {
    // The product wraps modulo 2^64, and as the factor is odd, different seeds still give
    // different generator seeds.
    Draw d(seed * 0x9E3779B97F4A7C15ull + 12345);
    ModelCase c;
    c.seed = seed;
    c.entries = RandomEntries(d);
    c.list = RandomList(d, c.entries);
    c.settings = RandomSettings(d);
    // Needs the entries, list and settings complete, since it composes the new names from them.
    AddCollisions(d, c);
    const int answers = d.Between(0, 8);
    for (int i = 0; i < answers; ++i) c.answers.push_back(RandomAnswer(d));
    c.fallback = RandomAnswer(d);
    c.faults = RandomFaults(d, seed);
    if (d.Chance(4)) c.throwAtProgress = static_cast<int>(d.Below(c.list.size() + 1));
    if (d.Chance(3)) c.throwAtQuestion = d.Between(0, 2);
    c.unwritable = d.Chance(1);
    // Comes after the answers and faults, which it keeps, along with the time and attribute
    // options. The throw position above was drawn from the list as it stood before this.
    if (d.Chance(25)) MakeNumbersTrade(d, c);
    c.noExchange = d.Chance(30);
    return c;
}

// A folder "x" becomes two items, "x" and "x/f". The entry's content and time go to the inner
// file.
Tree StartTree(const ModelCase& c) {
    Tree tree;
    for (const auto& e : c.entries) {
        if (e.folder) {
            tree[e.name] = Item{true, {}, false, {}};
            tree[e.name + "/f"] = Item{false, e.content, false, e.modified};
        } else {
            tree[e.name] = Item{false, e.content, e.readOnly, e.modified};
        }
    }
    return tree;
}

std::string Printable(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Without the unsigned conversion, bytes from 0x80 up could be negative and be taken for
        // control characters. They are printed as they are, which keeps Japanese names readable.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    // A long run of one byte is shown by its length instead: 255 times L prints as
    // std::string(255, 'L'). The size test comes first, so text[0] exists.
    if (text.size() > 40 && text.find_first_not_of(text[0]) == std::string::npos)
        return "std::string(" + std::to_string(text.size()) + ", '" + text.substr(0, 1) + "')";
    return out + "\"";
}

std::string Describe(const ModelCase& c) {
    std::ostringstream o;
    const auto& s = c.settings;
    o << "seed " << c.seed << (c.unwritable ? ", folder unwritable" : "")
      << (c.noExchange ? ", no exchanges" : "") << "\nentries:\n";
    // The part after the dot is the plain count of nanoseconds, without leading zeros.
    for (const auto& e : c.entries)
        o << "  " << Printable(e.name) << (e.folder ? " folder" : " file") << (e.readOnly ? " read-only" : "")
          << " mtime " << e.modified.seconds << "." << e.modified.nanoseconds << "\n";
    o << "list:";
    for (const auto& name : c.list) o << " " << Printable(name);
    o << "\nsettings: Sequence=" << s.Sequence << " AppendSeq=" << s.AppendSeq
      << " BaseFileName=" << Printable(s.BaseFileName) << " NumberLength=" << s.NumberLength
      << " StartNumber=" << s.StartNumber << " AutoUpDigit=" << s.AutoUpDigit << " Prefix=" << s.Prefix
      << " Prefix_Value=" << Printable(s.Prefix_Value) << " Suffix=" << s.Suffix
      << " Suffix_Value=" << Printable(s.Suffix_Value) << " Replace=" << s.Replace
      << " Replace_Before=" << Printable(s.Replace_Before) << " Replace_After=" << Printable(s.Replace_After)
      << " UpperLower=" << s.UpperLower << " UpperLowerIndex=" << s.UpperLowerIndex
      << " Extension=" << s.Extension << " Extention_Value=" << Printable(s.Extention_Value)
      << " Timestamp=" << s.Timestamp << " TimestampType=" << s.TimestampType
      << " Datetime=" << Printable(s.Datetime) << " TimestampHour=" << s.TimestampHour
      << " TimestampMin=" << s.TimestampMin << " Attribute=" << s.Attribute << " AttrSystem=" << s.AttrSystem
      << " AttrHidden=" << s.AttrHidden << " AttrReadOnly=" << s.AttrReadOnly
      << " AttrArchive=" << s.AttrArchive << "\nanswers:";
    for (const auto a : c.answers) o << " " << AnswerName(a);
    // A throw position of -1 means that the host does not throw there.
    o << " then " << AnswerName(c.fallback) << "\nhost throws at progress " << c.throwAtProgress
      << ", at question " << c.throwAtQuestion << "\nfaults: " << c.faults.perMille << "/1000 of";
    for (int op = 0; op < kFsOpCount; ++op)
        if (c.faults.ops & (1u << op)) o << " " << OpName(static_cast<FsOp>(op));
    return o.str();
}

std::string Describe(const Outcome& r) {
    std::ostringstream o;
    o << "end "
      << (r.end == Outcome::End::True    ? "true"
          : r.end == Outcome::End::False ? "false"
                                         : "threw")
      << "\ntree:\n";
    // The map goes in path order, so the expected and actual trees can be read side by side.
    // Folders show no time or mode, as those are not compared.
    for (const auto& [path, item] : r.tree) {
        o << "  " << Printable(path);
        if (item.folder)
            o << " folder\n";
        else
            o << " = " << Printable(item.content) << (item.readOnly ? " read-only" : "") << " mtime "
              << item.modified.seconds << "." << item.modified.nanoseconds << "\n";
    }
    o << "progress:";
    for (const int p : r.progress) o << " " << p;
    o << "\nquestions:";
    for (const auto& [from, to] : r.questions) o << " " << Printable(from) << "->" << Printable(to);
    o << "\nfiles left:";
    for (const auto& left : r.filesLeft) o << " " << Printable(left);
    o << "\nfinished:\n";
    for (const auto& f : r.finished)
        o << "  " << Printable(f.listed) << " -> " << Printable(f.newName) << " " << OutcomeName(f.outcome)
          << "\n";
    o << "faults fired:\n";
    for (const auto& f : r.faults)
        o << "  " << OpName(f.op) << " " << Printable(f.path) << " " << Printable(f.to) << " #" << f.nth
          << "\n";
    return o.str();
}

} // namespace yotsubane::test
