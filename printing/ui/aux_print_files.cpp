/*
 * Passes a game system's document to the program Windows associates with its type, to be opened or
 * printed. Both entry points run through handOver, where the choice sets only the shell verb, the
 * window state and the wording of the warnings. It checks in turn that the file exists, that a
 * program is associated with it and that the shell starts that program, so each failure gets its
 * own message. A result of 0 means that a warning has already been shown, so callers need not add
 * one.
 */
#include "printing/ui/aux_print_files.h"

#include "core/host.h"
#include "core/source_files.h"

#include <shellapi.h>

namespace {

constexpr unsigned kWarning = kMessageOk | kMessageExclamation;

// The length test comes first, since in a shorter name the last four characters would start before
// the string. Case is ignored: "MAP.PDF" passes, "pdf" is too short.
bool endsWithPdf(const std::string& name) {
    return name.size() >= 4 &&
           CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str() + name.size() - 4, 4,
                          ".pdf", 4) == CSTR_EQUAL;
}

int handOver(HWND owner, const std::string& sourceDirectory, const std::string& fileName,
             bool print) {
    std::string path = joinPath(sourceDirectory, fileName);
    DWORD attributes = GetFileAttributesA(path.c_str());
    // An empty name and a directory count as a missing file too, as neither is a document to hand
    // over.
    if (fileName.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (print)
            showMessageCaption(owner, "File Does Not Exist", kWarning,
                               "The file %s cannot be printed because it does not exist.",
                               path.c_str());
        else
            showMessageCaption(owner, "File Does Not Exist", kWarning,
                               "The file %s cannot be opened because it does not exist.",
                               path.c_str());
        return 0;
    }
    char program[MAX_PATH] = "";
    // Asked before the launch, so that a type without a program gets its own message; the name put
    // into program is shown if the launch then fails.
    auto found =
        reinterpret_cast<INT_PTR>(FindExecutableA(path.c_str(), sourceDirectory.c_str(), program));
    // Both shell calls report success by a value above 32. FindExecutableA's 31, no association,
    // therefore goes on to the last messages.
    if (found > 32) {
        auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteA(owner, print ? "print" : "open", path.c_str(), nullptr,
                          sourceDirectory.c_str(), print ? SW_HIDE : SW_SHOWNORMAL));
        // The program was started; whether its printing succeeds is not known here.
        if (result > 32)
            return 1;
        if (print)
            showMessageCaption(owner, "Unable to Print", kWarning,
                               "Unable to print through the specified application \r\n(%s, "
                               "error %d)",
                               program, static_cast<int>(result));
        else
            showMessageCaption(owner, "Unable to Open", kWarning,
                               "Unable to open the file with the specified application \r\n(%s, "
                               "error %d)",
                               program, static_cast<int>(result));
        return 0;
    }
    const char* caption = print ? "File Cannot Be Printed" : "File Cannot Be Opened";
    // Only the wording differs for a PDF: it names the reader to install.
    if (endsWithPdf(fileName)) {
        if (print)
            showMessageCaption(owner, caption, kWarning,
                               "The file %s cannot be printed because the Adobe Acrobat Reader "
                               "is not installed.\r\n\r\nPlease install Acrobat Reader and try "
                               "again.",
                               path.c_str());
        else
            showMessageCaption(owner, caption, kWarning,
                               "The file %s cannot be opened because the Adobe Acrobat Reader is "
                               "not installed.\r\n\r\nPlease install Acrobat Reader and try again.",
                               path.c_str());
    } else if (print)
        showMessageCaption(owner, caption, kWarning,
                           "The file %s cannot be printed because no application can be found "
                           "to print it.",
                           path.c_str());
    else
        showMessageCaption(owner, caption, kWarning,
                           "The file %s cannot be opened because no application can be found to "
                           "open it.",
                           path.c_str());
    return 0;
}

} // namespace

int openAuxFile(HWND owner, const std::string& sourceDirectory, const std::string& fileName) {
    return handOver(owner, sourceDirectory, fileName, false);
}

int printAuxFile(HWND owner, const std::string& sourceDirectory, const std::string& fileName) {
    return handOver(owner, sourceDirectory, fileName, true);
}
