/*
 * Opens a foreign file by running an outside converter on it. The hidden program writes a sheet to
 * one temporary file and its complaint to another; the sheet is read without windows and handed to
 * convertCharsheet, which makes the one that is kept. Each step needs the one before it, and a
 * failed step ends the run with 0. The recent files list and the new sheet's path and title change
 * only after success.
 */
#include "shell/ui/external_conversion.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/recent_files.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/unique_handle.h"
#include "files/conversion_choice.h"
#include "files/file_kinds.h"
#include "files/file_type.h"
#include "scripts/external_converters.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/convert_sheet.h"
#include "valuation/sheet_release.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

constexpr const char* kCaption = "Conversion Error";
constexpr std::size_t kMaxErrorLine = 255;

using UniqueHandleOf = UniqueHandle<HANDLE, CloseHandle>;

// Milliseconds to wait for a converter: read once, kept for the run.
DWORD conversionWait() {
    // Zero means not read yet. A setting of zero or less falls back to 60 seconds, which gives
    // 60000 milliseconds.
    static DWORD wait = 0;
    if (wait == 0) {
        const std::string mainSection =
            findResourceString(IDS_MAIN_SECTION).value_or(std::string());
        SettingsBatch settings;
        const long seconds = readSettingInt(settings, mainSection, "ConversionWait", 60);
        wait = static_cast<DWORD>(seconds > 0 ? seconds : 60) * 1000;
    }
    return wait;
}

// A unique temporary file, deleted when the object goes.
class TemporaryFile {
  public:
    explicit TemporaryFile(const char* prefix) {
        char directory[MAX_PATH] = "";
        char name[MAX_PATH] = "";
        // For a buffer that is too small GetTempPathA returns the needed length, hence the second
        // test. GetTempFileNameA with 0 also creates the file, which reserves the name. After a
        // failure the path stays empty, and the caller must test for that.
        const DWORD length = GetTempPathA(sizeof directory, directory);
        if (length > 0 && length < sizeof directory &&
            GetTempFileNameA(directory, prefix, 0, name) != 0)
            path_ = name;
    }
    ~TemporaryFile() {
        if (!path_.empty())
            DeleteFileA(path_.c_str());
    }
    // A copy would delete the same file a second time.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string systemErrorText(DWORD error) {
    // The system allocates the text and stores its address here, so it is released with LocalFree.
    // For an unknown code such as 99999 it stays null, which LocalFree accepts, and the result is
    // "Error 99999".
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length ? std::string(text, length) : "Error " + std::to_string(error);
    LocalFree(text);
    return result;
}

// The converter's own word on its failure: the first line of its error file.
std::string errorFileLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line))
        return {};
    // Binary mode keeps the carriage return: "Bad file\r\n" is read as "Bad file\r" and trimmed to
    // "Bad file".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxErrorLine)
        line.resize(kMaxErrorLine);
    return line;
}

// Runs the converter hidden and waits for it; true when it ended with 0.
bool runConverter(HWND owner, const ConversionEntry& entry, const std::string& path,
                  const std::string& output, const std::string& errors) {
    const std::string program = joinPath(shellDirectories().source, entry.application);
    // Not const, because CreateProcessA wants a buffer it may write to.
    std::string commandLine = converterCommandLine(program, path, output, errors);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (commandLine.empty() ||
        !CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
        // With an empty command line CreateProcessA was not called, so GetLastError would tell
        // nothing about this failure.
        const DWORD error = commandLine.empty() ? ERROR_INVALID_NAME : GetLastError();
        showMessageCaption(owner, kCaption, kMessageExclamation,
                           "Unable to start conversion application, %s\r\n%s",
                           entry.application.c_str(), systemErrorText(error).c_str());
        return false;
    }
    // These close both handles on every return below.
    const UniqueHandleOf processHandle(process.hProcess);
    const UniqueHandleOf threadHandle(process.hThread);
    // Blocks the calling thread until the converter ends or the time is up.
    if (WaitForSingleObject(process.hProcess, conversionWait()) != WAIT_OBJECT_0) {
        showMessageCaption(owner, kCaption, kMessageExclamation,
                           "The conversion utility, %s, is not responding in a timely fashion.",
                           entry.application.c_str());
        return false;
    }
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(process.hProcess, &exitCode) || exitCode != 0) {
        std::string line = errorFileLine(errors);
        if (line.empty())
            line = "An error occurred converting the character sheet.";
        showMessageCaption(owner, kCaption, kMessageExclamation, "%s", line.c_str());
        return false;
    }
    return true;
}

struct SheetDeleter {
    void operator()(CharacterSheet* sheet) const {
        // What the sheet holds must be freed while the sheet itself still exists.
        freeCharacterSheetData(*sheet);
        delete sheet;
    }
};
using OwnedSheet = std::unique_ptr<CharacterSheet, SheetDeleter>;

// The converter's output as a sheet without windows; null after a message.
OwnedSheet readConverterOutput(HWND owner, const std::string& output) {
    const int kind = probeFileType(output);
    if (kind != kFileCharacterSheet && kind != kFileTemplate) {
        showMessageCaption(owner, kCaption, kMessageExclamation,
                           "The external character sheet converter produced an unrecognizable "
                           "file format.\r\nThis character sheet cannot be opened.");
        return nullptr;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(output.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_SHEET, output.c_str());
        return nullptr;
    }
    // Moves the sheet to a pointer with the deleter above, so that its data is freed along with
    // it. It may be null, which the caller tests.
    return OwnedSheet(readSheetWithoutWindow(file.get(), output).release());
}

// The foreign file's path with ".chr" in place of its extension.
std::string sheetPathFor(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last separator: "in\hero.xml" gives "in\hero.chr", while
    // "a.b\hero" gives "a.b\hero.chr".
    const bool hasExtension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (hasExtension ? path.substr(0, dot) : path) + ".chr";
}

} // namespace

int runExternalConversion(HWND owner, const std::string& path, const ConversionEntry& entry) {
    // Declared first, so both files are deleted on every way out, after the output has been read
    // and closed.
    const TemporaryFile output("cw");
    const TemporaryFile errors("er");
    if (output.path().empty() || errors.path().empty())
        return 0;
    if (!runConverter(owner, entry, path, output.path(), errors.path()))
        return 0;
    OwnedSheet read = readConverterOutput(owner, output.path());
    if (!read)
        return 0;
    // The output may also be a template, so the kind is set to a character before converting.
    read->kind = kSheetCharacter;
    // The entry's template wins; without one the sheet's own template file is used.
    const ConversionChoice choice{
        entry.templateName.empty() ? read->templateFile : entry.templateName, entry.scriptName};
    CharacterSheet* converted = convertCharsheet(*read, &choice);
    if (converted == nullptr)
        return 0;
    // The list gets the foreign file, while the sheet's path names a ".chr" file beside it.
    addRecentFile(path);
    converted->path = sheetPathFor(path);
    converted->title = std::string(fileNamePart(converted->path));
    // The sheet has a path and title now, so the untitled mark goes before the window titles are
    // refreshed.
    converted->flags &= ~kSheetUntitled;
    refreshSheetTitles(*converted);
    return 1;
}
