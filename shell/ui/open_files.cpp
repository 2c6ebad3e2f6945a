#include "shell/ui/open_files.h"

#include "core/file_paths.h"
#include "core/messages.h"
#include "core/text_compare.h"
#include "core/ui/unique_handle.h"
#include "sheet/character_sheet.h"
#include "sheet/ui/sheet_family.h"
#include "sheet/ui/sheet_windows.h"

#include <algorithm>
#include <cctype>

namespace {

using UniqueFile = UniqueHandle<HANDLE, CloseHandle>;

constexpr int kCantOpenSheetMessage = 21;

// The kinds this program opens so far, by the file's extension.
int fileKindOfPath(const std::string& path) {
    std::string_view name = fileNamePart(path);
    std::size_t dot = name.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (equalTextNoCase(extension, "chr"))
        return kSheetCharacter;
    if (equalTextNoCase(extension, "cst"))
        return kSheetTemplate;
    return 0;
}

UniqueFile openForReading(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

HWND openSheetFile(const std::string& path, const std::string& name, int kind) {
    UniqueFile file = openForReading(path);
    if (!file) {
        showMessageId(kMessageExclamation, kCantOpenSheetMessage, name.c_str());
        return nullptr;
    }
    HWND window = openCharacterSheet(file.get(), name, path, false, kind);
    if (!window)
        return nullptr;
    if (CharacterSheet* sheet = getWindowSheet(window)) {
        reopenSheetWindows(*sheet);
        sheet->flags &= ~kSheetModified;
    }
    BringWindowToTop(window);
    return window;
}

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// A path the shell quoted because it holds blanks.
std::string unquoted(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

} // namespace

int openFileByType(HWND /*owner*/, std::string& path, const std::string& name, HWND& opened) {
    opened = nullptr;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        showMessageCaption(nullptr, "File Not Found", kMessageExclamation,
                           "The file '%s' does not exist.", name.c_str());
        return 0;
    }
    int kind = fileKindOfPath(path);
    if (kind == 0) {
        showMessage("The file '%s' is not a recognized file type.", name.c_str());
        return 0;
    }
    opened = openSheetFile(path, name, kind);
    return opened ? 1 : 0;
}

int openCommandLineFile(HWND owner, const char* commandLine) {
    std::string_view line = skipBlanks(commandLine ? commandLine : "");
    const bool print = line.size() >= 2 && line[0] == '/' && line[1] == 'p';
    if (print)
        line.remove_prefix(2);
    std::string path = unquoted(skipBlanks(line));
    if (UniqueFile probe = openForReading(path); !probe) {
        showMessage("Character sheet %s does not exist", path.c_str());
        return 0;
    }
    std::string directory = getDirectoryPart(path);
    if (!directory.empty())
        SetCurrentDirectoryA(directory.c_str());
    HWND opened = nullptr;
    std::string name(fileNamePart(path));
    int result = openFileByType(owner, path, name, opened);
    if (print && result) {
        // Sheets print through their print templates, which this version
        // cannot read yet.
        showMessage("Cannot print file %s", name.c_str());
        PostMessageA(owner, WM_CLOSE, 0, 0);
    }
    return result;
}
