#include "files/group_file.h"

#include "core/messages.h"
#include "core/safe_replace.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>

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

bool isAbsolute(const std::string& path) {
    if (!path.empty() && path[0] == '\\')
        return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && path[2] == '\\';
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

bool readTwoIntegers(std::string_view value, int& first, int& second) {
    const std::string text(value);
    return std::sscanf(text.c_str(), "%d %d", &first, &second) == 2;
}

struct GroupReader {
    const std::string& directory;
    const ScreenResolution& screen;
    GroupFileContents& group;
    int filePixelsX = 0;
    int filePixelsY = 0;

    void keywordLine(std::string_view line) {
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

    void line(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            return;
        if (line.front() == '?') {
            keywordLine(line);
            return;
        }
        const std::string_view entry = trimmed(line);
        if (!entry.empty())
            group.entries.add(resolveGroupEntryPath(directory, std::string(entry)));
    }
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
        if (text.size() + read > kMaxGroupFileBytes)
            return false;
        text.append(buffer, read);
    }
    return !std::ferror(file.get());
}

} // namespace

bool GroupEntryList::add(const std::string& fullPath) {
    if (!known_.insert(fullPath).second)
        return false;
    paths_.push_back(fullPath);
    return true;
}

bool GroupEntryList::remove(const std::string& fullPath) {
    if (known_.erase(fullPath) == 0)
        return false;
    std::erase_if(paths_, [&](const std::string& path) { return equalTextNoCase(path, fullPath); });
    return true;
}

void GroupEntryList::clear() {
    paths_.clear();
    known_.clear();
}

std::string groupDirectoryOf(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    if (last == std::string::npos)
        return {};
    return path.substr(0, path[last] == ':' ? last + 1 : last);
}

int scaleByPixelsPerInch(int value, int screenPixelsPerInch, int filePixelsPerInch) {
    if (screenPixelsPerInch == 0 || filePixelsPerInch == 0 ||
        screenPixelsPerInch == filePixelsPerInch)
        return value;
    const double scaled =
        static_cast<double>(value) * screenPixelsPerInch / filePixelsPerInch + 0.5;
    return static_cast<int16_t>(static_cast<long long>(scaled));
}

std::string resolveGroupEntryPath(const std::string& directory, const std::string& entry) {
    const std::string path = withBackslashes(entry);
    if (isAbsolute(path))
        return path;
    std::string result = withBackslashes(directory);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view component(path.data() + start, end - start);
        if (component == "..") {
            const std::size_t last = result.rfind('\\');
            if (last != std::string::npos)
                result.erase(last);
        } else if (!component.empty() && component != ".") {
            result += '\\';
            result += component;
        }
        start = end + 1;
    }
    return result;
}

std::string relativeGroupEntryPath(const std::string& directory, const std::string& path) {
    if (path.size() > directory.size() && isSeparator(path[directory.size()]) &&
        equalTextNoCase(std::string_view(path).substr(0, directory.size()), directory))
        return path.substr(directory.size() + 1);
    return path;
}

void parseGroupFileText(std::string_view text, const std::string& directory,
                        const ScreenResolution& screen, GroupFileContents& group) {
    group.entries.clear();
    GroupReader reader{directory, screen, group};
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        reader.line(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string formatGroupFileText(const GroupFileContents& group, const std::string& directory,
                                const ScreenResolution& screen) {
    std::ostringstream out;
    const auto nameLine = [&](const char* keyword, const std::string& value) {
        out << keyword << ' ' << value << "\r\n";
    };
    const auto numberLine = [&](const char* keyword, int first, int second) {
        out << keyword << ' ' << first << ' ' << second << "\r\n";
    };
    out << "?filelist 1\r\n";
    nameLine("?gamesystem", group.gameSystem);
    nameLine("?template", group.templateName);
    numberLine("?pixinch", screen.pixelsPerInchX, screen.pixelsPerInchY);
    if (!group.filterName.empty())
        nameLine("?filter", group.filterName);
    if (!group.printTemplateName.empty())
        nameLine("?printtemplate", group.printTemplateName);
    numberLine("?size", group.placement.width, group.placement.height);
    numberLine("?location", group.placement.left, group.placement.top);
    for (const std::string& path : group.entries.paths())
        out << relativeGroupEntryPath(directory, path) << "\r\n";
    return out.str();
}

bool readGroupFile(const std::string& path, const std::string& title,
                   const ScreenResolution& screen, GroupFileContents& group) {
    std::string text;
    if (!readWholeGroupFile(path, text)) {
        showMessageCaption(nullptr, "Read Error", kMessageExclamation,
                           "The file %s cannot be read.", title.c_str());
        return false;
    }
    parseGroupFileText(text, groupDirectoryOf(path), screen, group);
    return true;
}

bool writeGroupFile(const std::string& path, const GroupFileContents& group,
                    const ScreenResolution& screen) {
    const std::string text = formatGroupFileText(group, groupDirectoryOf(path), screen);
    return replaceFileSafely(path, [&](FileWriter& writer) { return writer.write(text); });
}
