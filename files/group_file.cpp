/*
 * Reads and writes group files: "?" keyword lines followed by one sheet path per line, relative to
 * the group file's folder where possible. Reading splits the text into lines, collects the entries
 * in batches and lets GroupEntryList resolve and store them. That list keeps each path as a length
 * of the shared folder plus a tail in one long string, and finds duplicates through a hash index
 * of 32-bit slots. Writing goes back from full paths to relative ones. Sizes and positions are
 * scaled between the file's and the screen's pixels per inch.
 */
#include "files/group_file.h"

#include "core/host.h"
#include "core/safe_replace.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// Group files are lists of names: a file far larger than any list of sheets
// is refused rather than read whole into memory.
constexpr std::size_t kMaxGroupFileBytes = 64u * 1024 * 1024;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string withBackslashes(std::string text) {
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

// "C:\a.chr", "\a.chr" and "\\server\a.chr" are absolute. "C:a.chr" is not, and is resolved as a
// name inside the folder.
bool isAbsolute(std::string_view path) {
    if (!path.empty() && isSeparator(path[0]))
        return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && isSeparator(path[2]);
}

// An entry resolved from the folder (written with backslashes) as
// resolveGroupEntryPath does, in two parts: the length of the folder's
// beginning that the path starts with, returned, and what follows it, left
// in tail.
std::size_t resolveFromFolder(std::string_view folder, std::string_view entry, std::string& tail) {
    // With the folder "C:\games\sheets" and the entry "..\old/hero.chr", the ".." shortens the
    // prefix from 15 to 8, leaving "C:\games", and the tail becomes "\old\hero.chr". Prefix and
    // tail joined are the full path.
    tail.clear();
    if (isAbsolute(entry)) {
        tail.assign(entry);
        std::replace(tail.begin(), tail.end(), '/', '\\');
        return 0;
    }
    std::size_t prefix = folder.size();
    std::size_t start = 0;
    // The last component ends at the entry's size, which sets start one past it and ends the loop.
    // Doubled or trailing separators give empty components, which are skipped.
    while (start <= entry.size()) {
        const std::size_t end = static_cast<std::size_t>(
            std::find_if(entry.begin() + static_cast<std::ptrdiff_t>(start), entry.end(),
                         isSeparator) -
            entry.begin());
        const std::string_view component = entry.substr(start, end - start);
        if (component == "..") {
            // A ".." first takes back what the entry itself added. Each component in the tail
            // begins with a backslash, so rfind finds one. Once the folder has no backslash left,
            // as in "C:", a further ".." changes nothing.
            if (!tail.empty())
                tail.erase(tail.rfind('\\'));
            else if (const std::size_t last = folder.substr(0, prefix).rfind('\\');
                     last != std::string_view::npos)
                prefix = last;
        } else if (!component.empty() && component != ".") {
            tail += '\\';
            tail += component;
        }
        start = end + 1;
    }
    return prefix;
}

// The character after the directory must be a separator: for "C:\games", the path
// "C:\games2\a.chr" stays whole, while "c:\GAMES\a.chr" becomes "a.chr".
std::string_view relativeEntryText(std::string_view directory, std::string_view path) {
    if (path.size() > directory.size() && isSeparator(path[directory.size()]) &&
        equalTextNoCase(path.substr(0, directory.size()), directory))
        return path.substr(directory.size() + 1);
    return path;
}

// The low bits of a slot of the index: 1 + an entry's index.
constexpr std::uint32_t kEntryMask = (1u << 17) - 1;
// The reader checks the bound only after a whole batch is added, so the list may pass it by up to
// a batch, and those numbers must still fit into the low bits.
static_assert(kMaxGroupEntries + GroupEntryList::kLineBatch < kEntryMask,
              "a file a batch past the bound is still indexed");

// At most three quarters full, so that probes stay short.
bool fitsIndex(std::size_t entries, std::size_t slots) {
    return 4 * entries <= 3 * slots;
}

// The text hash's high bits, well mixed: the index takes a slot from the
// low bits of this.
std::uint32_t entryHash(std::string_view fullPath) {
    return static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(hashTextNoCase(fullPath)) * 0x9E3779B97F4A7C15u) >> 32);
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Copied because sscanf needs a terminated string. A value with one number only, such as "800",
// gives false, and the keyword is then ignored.
bool readTwoIntegers(std::string_view value, int& first, int& second) {
    const std::string text(value);
    return std::sscanf(text.c_str(), "%d %d", &first, &second) == 2;
}

// Holds the state between lines. The pending entries are views into the text being parsed, so that
// text has to outlive the last addPending.
struct GroupReader {
    const ScreenResolution& screen;
    GroupFileContents& group;
    int filePixelsX = 0;
    int filePixelsY = 0;

    void keywordLine(std::string_view line) {
        // A keyword without a blank after it is ignored, and so is one not listed below, such as
        // the "?filelist" line itself.
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return;
        const std::string_view keyword = line.substr(0, blank);
        const std::string_view value = trimmed(line.substr(blank + 1));
        int first = 0, second = 0;
        if (keyword == "?gamesystem")
            group.gameSystem = value;
        else if (keyword == "?template")
            group.templateName = value;
        else if (keyword == "?filter")
            group.filterName = value;
        else if (keyword == "?printtemplate")
            group.printTemplateName = value;
        else if (keyword == "?pixinch" && readTwoIntegers(value, first, second)) {
            // Applies to the size and location lines that come after it. Until then both values
            // are 0, and scaleByPixelsPerInch leaves numbers as they are.
            filePixelsX = first;
            filePixelsY = second;
        } else if (keyword == "?size" && readTwoIntegers(value, first, second)) {
            group.placement.hasSize = true;
            group.placement.width = scaleByPixelsPerInch(first, screen.pixelsPerInchX, filePixelsX);
            group.placement.height =
                scaleByPixelsPerInch(second, screen.pixelsPerInchY, filePixelsY);
        } else if (keyword == "?location" && readTwoIntegers(value, first, second)) {
            group.placement.hasLocation = true;
            group.placement.left = scaleByPixelsPerInch(first, screen.pixelsPerInchX, filePixelsX);
            group.placement.top = scaleByPixelsPerInch(second, screen.pixelsPerInchY, filePixelsY);
        }
    }

    // False once the file lists more entries than a group holds.
    bool line(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            return true;
        // Tested before trimming, so a line with a blank ahead of the "?" counts as an entry.
        if (line.front() == '?') {
            keywordLine(line);
            return true;
        }
        const std::string_view entry = trimmed(line);
        if (entry.empty())
            return true;
        pending[pendingCount++] = entry;
        // A full batch is added at once; a partial one waits for further lines or for the final
        // addPending.
        return pendingCount < pending.size() || addPending();
    }

    // False once the file lists more entries than a group holds.
    bool addPending() {
        group.entries.addEntryLines(std::span(pending).first(pendingCount));
        pendingCount = 0;
        // Duplicates are not stored, so the bound applies to distinct paths, not to lines.
        return group.entries.size() <= kMaxGroupEntries;
    }

    std::array<std::string_view, GroupEntryList::kLineBatch> pending{};
    std::size_t pendingCount = 0;
};

// The whole file, or false when it cannot be read or is too large to be one.
bool readWholeGroupFile(const std::string& path, std::string& text) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return false;
    char buffer[16384];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so the text never grows past the bound.
        if (text.size() + read > kMaxGroupFileBytes)
            return false;
        text.append(buffer, read);
    }
    return !std::ferror(file.get());
}

} // namespace

// Stored with backslashes, because resolving and splitting look for that separator only.
GroupEntryList::GroupEntryList(const std::string& directory)
    : folder_(withBackslashes(directory)) {}

// With the folder "C:\games", "C:\games\a.chr" is stored as prefix 8 and tail "\a.chr", and
// "C:\games2\a.chr" whole with prefix 0. The folder is compared with regard to case so that the
// path keeps its spelling; one in other case is stored whole, yet still matches its duplicate in
// the index. False means nothing was added.
bool GroupEntryList::add(std::string_view fullPath) {
    if (!folder_.empty() && fullPath.starts_with(folder_) &&
        (fullPath.size() == folder_.size() || fullPath[folder_.size()] == '\\'))
        return addSplit(static_cast<std::uint32_t>(folder_.size()),
                        fullPath.substr(folder_.size()));
    return addSplit(0, fullPath);
}

void GroupEntryList::addEntryLines(std::span<const std::string_view> lines) {
    // Each line is resolved and hashed, and its slot fetched, before any is
    // added: the index of a long list, larger than the cache, is then waited
    // on once a batch rather than once a line.
    lines = lines.first(std::min(lines.size(), kLineBatch));
    // Grown for the whole batch now, so that addHashed does not resize the index midway and the
    // mask and the fetched slots stay right.
    fitIndex(entries_.size() + lines.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ResolvedLine& resolved = batch_[i];
        resolved.prefix =
            static_cast<std::uint32_t>(resolveFromFolder(folder_, lines[i], resolved.tail));
        fullPath_.assign(folder_, 0, resolved.prefix);
        fullPath_ += resolved.tail;
        resolved.hash = entryHash(fullPath_);
        __builtin_prefetch(&slots_[resolved.hash & mask]);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ResolvedLine& resolved = batch_[i];
        // Put together again because addHashed compares and stores by fullPath_, which by now
        // holds the batch's last line.
        fullPath_.assign(folder_, 0, resolved.prefix);
        fullPath_ += resolved.tail;
        addHashed(resolved.prefix, resolved.tail, resolved.hash);
    }
}

bool GroupEntryList::contains(std::string_view fullPath) const {
    // A list that was never filled has no slots, and findSlot needs at least one free slot to
    // stop. The path is compared as given, without resolving ".." or turning slashes.
    if (slots_.empty())
        return false;
    return slots_[findSlot(fullPath, entryHash(fullPath))] != 0;
}

std::string GroupEntryList::path(std::size_t index) const {
    std::string full;
    appendPath(index, full);
    return full;
}

std::vector<std::string> GroupEntryList::paths() const {
    std::vector<std::string> all;
    all.reserve(entries_.size());
    forEachPath([&all](std::string_view path) { all.emplace_back(path); });
    return all;
}

// Only the start of a tail is stored; it ends where the next one starts. With the tails "\a.chr"
// and "\b.chr" the starts are 0 and 6, and the last runs to the end at 12. Entries and tails must
// therefore be appended in the same order.
std::string_view GroupEntryList::tail(std::size_t index) const {
    const std::size_t end =
        index + 1 < entries_.size() ? entries_[index + 1].tailStart : tails_.size();
    return std::string_view(tails_).substr(entries_[index].tailStart,
                                           end - entries_[index].tailStart);
}

void GroupEntryList::appendPath(std::size_t index, std::string& out) const {
    out.append(folder_, 0, entries_[index].prefix);
    out += tail(index);
}

// Gives the slot holding the path, or the free slot where it belongs. The stored hash bits are
// compared first, so that a path is rebuilt only when they agree. The mask wraps the search
// around, which needs a power of two as the number of slots.
std::size_t GroupEntryList::findSlot(std::string_view fullPath, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t taken = slots_[slot];
        if (taken == 0 || ((taken & ~kEntryMask) == (hash & ~kEntryMask) &&
                           equalTextNoCase(path((taken & kEntryMask) - 1), fullPath)))
            return slot;
    }
}

bool GroupEntryList::addSplit(std::uint32_t prefix, std::string_view tail) {
    fullPath_.assign(folder_, 0, prefix);
    fullPath_ += tail;
    return addHashed(prefix, tail, entryHash(fullPath_));
}

// Expects the full path in fullPath_ and its entryHash in hash. False means a duplicate, or that
// the next number would not fit into the low bits.
bool GroupEntryList::addHashed(std::uint32_t prefix, std::string_view tail, std::uint32_t hash) {
    if (entries_.size() + 1 >= kEntryMask)
        return false;
    // Must come before findSlot, since resizing gives the entries new slots.
    fitIndex(entries_.size() + 1);
    const std::size_t slot = findSlot(fullPath_, hash);
    if (slots_[slot] != 0)
        return false;
    slots_[slot] = static_cast<std::uint32_t>(entries_.size() + 1) | (hash & ~kEntryMask);
    // The tail's start is the length before the tail is appended, so these two lines cannot change
    // places.
    entries_.push_back({static_cast<std::uint32_t>(tails_.size()), prefix});
    tails_ += tail;
    return true;
}

void GroupEntryList::reserve(std::size_t entries, std::size_t tailBytes) {
    entries_.reserve(entries);
    tails_.reserve(tailBytes);
    fitIndex(entries);
}

// Doubling keeps the count a power of two. For 100 entries, 128 slots are too few, as 400 exceeds
// 384, so it becomes 256. The index never shrinks here.
void GroupEntryList::fitIndex(std::size_t entries) {
    std::size_t slots = std::max<std::size_t>(16, slots_.size());
    while (!fitsIndex(entries, slots))
        slots *= 2;
    if (slots != slots_.size())
        resizeIndex(slots);
}

std::size_t GroupEntryList::pathBytes() const {
    std::size_t bytes = tails_.size();
    for (const Entry& entry : entries_)
        bytes += entry.prefix;
    return bytes;
}

void GroupEntryList::resizeIndex(std::size_t slots) {
    // Rare: reading reserves the index for the file's lines first.
    slots_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    std::string full;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        full.clear();
        appendPath(i, full);
        // Slots keep only part of the hash, so it is worked out again from the path. The entries
        // are known to be distinct, so the first free slot will do without comparing.
        const std::uint32_t hash = entryHash(full);
        std::size_t slot = hash & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1) | (hash & ~kEntryMask);
    }
}

// "C:\games\a.clist" gives "C:\games". In "C:a.clist" the colon is kept, giving "C:", and a bare
// name gives an empty text.
std::string groupDirectoryOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    if (last == std::string::npos)
        return {};
    return path.substr(0, path[last] == ':' ? last + 1 : last);
}

// A width of 800 saved at 96 pixels per inch becomes 1200 on a screen with 144. A 0 on either side
// means the resolution is unknown, and the value is returned unchanged.
int scaleByPixelsPerInch(int value, int screenPixelsPerInch, int filePixelsPerInch) {
    if (screenPixelsPerInch == 0 || filePixelsPerInch == 0 ||
        screenPixelsPerInch == filePixelsPerInch)
        return value;
    const double scaled =
        static_cast<double>(value) * screenPixelsPerInch / filePixelsPerInch + 0.5;
    return static_cast<int16_t>(static_cast<long long>(scaled));
}

std::string resolveGroupEntryPath(const std::string& directory, const std::string& entry) {
    const std::string folder = withBackslashes(directory);
    std::string tail;
    const std::size_t prefix = resolveFromFolder(folder, entry, tail);
    return folder.substr(0, prefix) + tail;
}

std::string relativeGroupEntryPath(const std::string& directory, const std::string& path) {
    return std::string(relativeEntryText(directory, path));
}

bool parseGroupFileText(std::string_view text, const std::string& directory,
                        const ScreenResolution& screen, GroupFileContents& group) {
    // Only the entries start afresh; names and placement keep what the caller passed in unless the
    // text sets them.
    group.entries = GroupEntryList(directory);
    // One more than the line breaks, for a last line without one. Keyword and blank lines count
    // too, so this is only an upper estimate for the reservation, capped below.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    group.entries.reserve(std::min(lines, kMaxGroupEntries + 1), text.size());
    GroupReader reader{screen, group};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!reader.line(text.substr(0, end)))
            return false;
        // Without this break, npos + 1 would wrap to 0 and the loop would never move on.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    // Adds the last, partly filled batch, whose entries would otherwise be lost.
    return reader.addPending();
}

std::string formatGroupFileText(const GroupFileContents& group, const std::string& directory,
                                const ScreenResolution& screen) {
    std::string out;
    // Relative texts are no longer than full paths; the rest allows for line ends and the keyword
    // lines.
    out.reserve(512 + group.entries.pathBytes() + 2 * group.entries.size());
    const auto nameLine = [&](const char* keyword, const std::string& value) {
        out.append(keyword).append(" ").append(value).append("\r\n");
    };
    const auto numberLine = [&](const char* keyword, int first, int second) {
        out.append(keyword).append(" ").append(std::to_string(first)).append(" ");
        out.append(std::to_string(second)).append("\r\n");
    };
    // Has to be the first line, since the file-type recogniser looks for this mark at the very
    // start of the head.
    out += "?filelist 1\r\n";
    nameLine("?gamesystem", group.gameSystem);
    nameLine("?template", group.templateName);
    // Written ahead of size and location, because the reader scales those with the values it has
    // met so far.
    numberLine("?pixinch", screen.pixelsPerInchX, screen.pixelsPerInchY);
    if (!group.filterName.empty())
        nameLine("?filter", group.filterName);
    if (!group.printTemplateName.empty())
        nameLine("?printtemplate", group.printTemplateName);
    numberLine("?size", group.placement.width, group.placement.height);
    numberLine("?location", group.placement.left, group.placement.top);
    group.entries.forEachPath([&](std::string_view path) {
        out += relativeEntryText(directory, path);
        out += "\r\n";
    });
    return out;
}

// The title serves only the messages. The path gives both the file and the folder its entries are
// resolved from, and on false the group may be partly filled.
bool readGroupFile(const std::string& path, const std::string& title,
                   const ScreenResolution& screen, GroupFileContents& group) {
    std::string text;
    if (!readWholeGroupFile(path, text)) {
        showMessageCaption(nullptr, "Read Error", kMessageExclamation,
                           "The file %s cannot be read.", title.c_str());
        return false;
    }
    if (!parseGroupFileText(text, groupDirectoryOf(path), screen, group)) {
        showMessageCaption(nullptr, "Read Error", kMessageExclamation,
                           "The file %s cannot be read: a group holds at most %u files.",
                           title.c_str(), static_cast<unsigned>(kMaxGroupEntries));
        return false;
    }
    return true;
}

// The text is complete before the replacement begins, so the callback makes a single write and
// passes on its result.
bool writeGroupFile(const std::string& path, const GroupFileContents& group,
                    const ScreenResolution& screen) {
    const std::string text = formatGroupFileText(group, groupDirectoryOf(path), screen);
    return replaceFileSafely(path, [&](FileWriter& writer) { return writer.write(text); });
}
