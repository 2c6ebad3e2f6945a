#include "printing/ui/filter_print.h"

#include "core/deferred_deletion.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "filters/filter_choice.h"
#include "filters/filter_extension.h"
#include "filters/filter_loader.h"
#include "printing/ui/text_block_pages.h"
#include "sheet/character_sheet.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

constexpr int kTemporaryNameTries = 100;

// The program's temporary directory, made when missing and removed again
// at the end when it was made here and nothing was left in it, so that a
// cancelled or file-less run leaves no empty folder among the user's files.
class TemporaryDirectory {
  public:
    TemporaryDirectory()
        : path_(temporaryDirectoryPath(shellDirectories().source)),
          made_(GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::string made;
        ready_ = getTempDirectory(shellDirectories().source, made);
    }
    ~TemporaryDirectory() {
        // Refused while anything is inside.
        if (made_)
            RemoveDirectoryA(path_.c_str());
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    bool ready() const { return ready_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_;
    bool ready_ = false;
};

// The working directory for the length of a filter run: the files a filter
// writes by name land among the program's temporary files.
class TemporaryDirectoryCurrent {
  public:
    TemporaryDirectoryCurrent() {
        char saved[MAX_PATH] = "";
        if (GetCurrentDirectoryA(MAX_PATH, saved) > 0 && directory_.ready() &&
            SetCurrentDirectoryA(directory_.path().c_str()))
            saved_ = saved;
    }
    ~TemporaryDirectoryCurrent() {
        if (!saved_.empty())
            SetCurrentDirectoryA(saved_.c_str());
    }
    TemporaryDirectoryCurrent(const TemporaryDirectoryCurrent&) = delete;
    TemporaryDirectoryCurrent& operator=(const TemporaryDirectoryCurrent&) = delete;

  private:
    TemporaryDirectory directory_; // left after the working directory is restored
    std::string saved_;
};

// A new, empty file "lum<number>.<extension>" in the temporary directory,
// open for writing; made in one step so that no other file can take the name
// in between. Invalid after the message.
HANDLE createTemporaryPrintFile(const std::string& directory, const std::string& extension,
                                std::string& path) {
    static std::mt19937 numbers{std::random_device{}()};
    const std::string dotted =
        extension.empty() || extension[0] == '.' ? extension : "." + extension;
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        path = directory + "\\lum" + std::to_string(numbers() % 100000) + dotted;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            showMessage("Unable to create temporary file %s to print/view file.", path.c_str());
            return INVALID_HANDLE_VALUE;
        }
    }
    showMessage("Unable to create temporary file to print file through external application");
    return INVALID_HANDLE_VALUE;
}

bool writeWholeText(HANDLE file, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file, text.data() + written, chunk, &done, nullptr) || done == 0)
            return false;
        written += done;
    }
    return true;
}

} // namespace

std::optional<std::string> runSheetPrintFilter(CharacterSheet& sheet, FilterFile& filter,
                                               const std::string* name) {
    TemporaryDirectoryCurrent temporary;
    setFilterFileVariables(sheet, nullptr);
    return runCharsheetFilter(sheet, filter, false, name, {FilterUse::print, {}});
}

PageFormat filterPageFormat(const FilterFile& filter) {
    PageFormat format;
    format.leftMargin = filter.margins[kMarginLeft];
    format.rightMargin = filter.margins[kMarginRight];
    format.topMargin = filter.margins[kMarginTop];
    format.bottomMargin = filter.margins[kMarginBottom];
    format.tabWidth = filter.tabWidth;
    format.style = filter.style;
    return format;
}

int printThroughApplication(HWND window, const char* verb, const FilterFile& filter,
                            const std::string& text) {
    if (filter.extension.empty())
        return 0;
    if (!isDocumentExtension(filter.extension)) {
        // The shell would run what some kinds of file hold: the program
        // prints the text itself instead.
        showMessageCaption(window, "Filter Output", kMessageOk | kMessageExclamation,
                           "The filter's output extension \"%s\" does not name a kind of "
                           "document, so its output is not handed to another program.",
                           filter.extension.c_str());
        return 0;
    }
    const TemporaryDirectory temporary;
    if (!temporary.ready()) {
        showMessage("Unable to create temporary file to print file through external application");
        return 1;
    }
    const std::string& directory = temporary.path();
    std::string path;
    HANDLE file = createTemporaryPrintFile(directory, filter.extension, path);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    char program[MAX_PATH] = "";
    const bool associated =
        reinterpret_cast<INT_PTR>(FindExecutableA(path.c_str(), directory.c_str(), program)) > 32;
    const bool written = associated && writeWholeText(file, text);
    CloseHandle(file);
    if (!associated) {
        // Nothing else prints this kind of file: the program prints the text
        // itself rather than print nothing.
        DeleteFileA(path.c_str());
        return 0;
    }
    if (!written) {
        showMessage("Unable to create temporary file %s to print/view file.", path.c_str());
        DeleteFileA(path.c_str());
        return 1;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(window, verb, path.c_str(), nullptr, directory.c_str(), SW_HIDE));
    if (result <= 32) {
        showMessageCaption(window, "Unable to Print", kMessageOk | kMessageExclamation,
                           "Unable to print through the specified application \r\n(%s, error %d)",
                           program, static_cast<int>(result));
        DeleteFileA(path.c_str());
        return 1;
    }
    scheduleFileDeletion(path);
    return 1;
}

int printFilterText(HWND window, const std::string& title, const FilterFile& filter,
                    const std::string& text, PrintJob* sharedJob) {
    if (printThroughApplication(window, "print", filter, text))
        return 1;
    return printFormattedText(window, title, text, filterPageFormat(filter), filter.landscape != 0,
                              sharedJob);
}

int printThroughFilter(HWND window, CharacterSheet& sheet, PrintJob* sharedJob,
                       const std::string* filterName) {
    FilterFile filter;
    const std::optional<std::string> text = runSheetPrintFilter(sheet, filter, filterName);
    const int printed = text ? printFilterText(window, sheet.title, filter, *text, sharedJob) : 0;
    freeFilterFile(filter);
    return printed;
}
