/*
 * Turns ini-like text into sections with entries in reading order, and looks them up by linear
 * search without regard to case. parse hands each line to parseLine, and the current section
 * carries over from one line to the next. A header that repeats an earlier name continues that
 * section.
 */
#include "setup/update_info.h"

#include "setup/scrambled_file.h"

#include <algorithm>
#include <cctype>

namespace {

// The backward search stops at begin, so blank text gives an empty string. The unsigned char
// parameter keeps negative characters away from isspace, which is undefined for them.
std::string trimmed(const std::string& text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    auto end = std::find_if_not(text.rbegin(), std::make_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

} // namespace

// The result tells an empty line from the end of the file: a lone line feed gives true with an
// empty line. A last line without a line feed is still delivered.
bool readUpdateInfoLine(ScrambledFile& file, std::string& line) {
    line.clear();
    char c = 0;
    bool readAny = false;
    while (file.read(&c, 1) == 1) {
        readAny = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return readAny;
}

int UpdateInfo::parse(ScrambledFile& file) {
    std::string line;
    while (readUpdateInfoLine(file, line))
        parseLine(line);
    return 1;
}

void UpdateInfo::parseLine(const std::string& line) {
    if (line.empty() || line[0] == '#')
        return;
    if (line[0] == '[') {
        // In "[Update]" the bracket is found at 7, so 6 characters from position 1 give "Update".
        // Without a closing bracket, the rest of the line is the name.
        std::string name = trimmed(line.substr(1, line.find(']') - 1));
        auto found =
            std::find_if(sections_.begin(), sections_.end(), [&](const UpdateInfoSection& s) {
                return equalIgnoringCase(s.name, name);
            });
        // Taken before push_back, which may invalidate the iterator. For a new name it equals the
        // old section count, which is the index the added section gets.
        current_ = static_cast<std::size_t>(found - sections_.begin());
        if (found == sections_.end())
            sections_.push_back({name, {}});
        return;
    }
    // Entries ahead of the first section header are dropped.
    if (current_ == kNoSection)
        return;
    UpdateInfoEntry entry;
    // The line is kept untrimmed, so one without '=' can still be read through entryLine, though
    // its key and value are empty.
    entry.line = line;
    std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
        // Split at the first '=' only: "Path = a=b" gives the key "Path" and the value "a=b".
        entry.key = trimmed(line.substr(0, equals));
        entry.value = trimmed(line.substr(equals + 1));
    }
    sections_[current_].entries.push_back(std::move(entry));
}

// The pointer leads into the vector, so it must not be kept across a parseLine that may add a
// section.
const UpdateInfoSection* UpdateInfo::findUpdateInfoSection(const std::string& name) const {
    for (const UpdateInfoSection& section : sections_) {
        if (equalIgnoringCase(section.name, name))
            return &section;
    }
    return nullptr;
}

std::string UpdateInfo::getUpdateInfoValue(const std::string& section, const std::string& key,
                                           const std::string& fallback) const {
    const UpdateInfoSection* found = findUpdateInfoSection(section);
    if (!found)
        return fallback;
    // The first of several equal keys wins. A key present with an empty value gives that empty
    // value, not the fallback.
    for (const UpdateInfoEntry& entry : found->entries) {
        if (equalIgnoringCase(entry.key, key))
            return entry.value;
    }
    return fallback;
}

std::size_t UpdateInfo::entryCount(const std::string& section) const {
    const UpdateInfoSection* found = findUpdateInfoSection(section);
    return found ? found->entries.size() : 0;
}

// The returned pointer is good only until more lines are parsed, as added entries can move the
// stored ones.
const std::string* UpdateInfo::entryLine(const std::string& section, std::size_t index) const {
    const UpdateInfoSection* found = findUpdateInfoSection(section);
    if (!found || index >= found->entries.size())
        return nullptr;
    return &found->entries[index].line;
}
