/*
 * Finds help files and opens them, and opens support pages through the shell. The help-opening
 * functions first go through locateHelpFile, which searches, reports a failure and lets the user's
 * answer decide whether to go on. The keyword lookup searches by itself and stays silent. Opening
 * at a keyword and opening a document run through two replaceable function objects, whereas
 * openProgramHelp calls WinHelp directly.
 */
#include "core/ui/help.h"

#include "core/help_keyword_index.h"
#include "core/host.h"
#include "core/resource_strings.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/help_register.h"
#include "core/ui/program_context.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned kHelpNotFoundType = 0x31;
constexpr unsigned kNotInstalledType = 0x30;
constexpr unsigned kPageNotFoundType = 0x10;
constexpr std::size_t kMaxDocumentString = 255;

void openHelpAtKeyword(const std::string& path, const std::string& keyword) {
    WinHelpA(programContext().frameWindow, path.c_str(), HELP_PARTIALKEY,
             reinterpret_cast<ULONG_PTR>(keyword.c_str()));
}

// A file is opened only when some program is associated with it.
bool shellOpenDocument(HWND owner, const DocumentTarget& document) {
    // A web address names no file on disk, so the test for an associated program is left out for
    // it.
    if (!document.webAddress) {
        char program[MAX_PATH] = {};
        // FindExecutable and ShellExecute both report success with a value above 32; smaller
        // values are error codes.
        if (reinterpret_cast<INT_PTR>(FindExecutableA(document.target.c_str(), nullptr, program)) <=
            32)
            return false;
    }
    HINSTANCE started =
        ShellExecuteA(owner, "open", document.target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32;
}

HelpKeywordOpener& helpKeywordOpener() {
    // Created at the first call, so it is ready whatever the order of static initialization. The
    // setter assigns through the returned reference.
    static HelpKeywordOpener opener = openHelpAtKeyword;
    return opener;
}

DocumentOpener& documentOpener() {
    static DocumentOpener opener = shellOpenDocument;
    return opener;
}

} // namespace

int locateHelpFile(const std::string& fileName, std::string& path, bool offerWindowsHelp) {
    if (!isBareHelpFileName(fileName))
        return 0;
    HelpFileSearch search = findHelpFile(fileName, windowsHelpFileRegister());
    // The path is handed over even when nothing was found: if the user then answers OK, the
    // callers open Windows Help with whatever the search left here.
    path = search.path;
    if (search.found)
        return 1;
    std::string text = helpNotFoundText(fileName, shellDirectories().source, offerWindowsHelp);
    // The text is passed as an argument to "%s", so a percent sign in a file or directory name is
    // not taken for a format. The comparison gives 1 for OK and 0 for any other answer.
    return showMessageCaption(nullptr, "Help Not Found", kHelpNotFoundType, "%s", text.c_str()) ==
           kAnswerOk;
}

void openProgramHelp(HWND window, unsigned command, ULONG_PTR data) {
    std::string fileName, path;
    if (loadStringToString(IDS_HELP_FILE, fileName) && locateHelpFile(fileName, path, true))
        WinHelpA(window, path.c_str(), command, data);
}

void showHelpKeyword(const std::string& helpFileName, const std::string& first,
                     const std::string& second) {
    std::string path;
    if (locateHelpFile(helpFileName, path, true))
        helpKeywordOpener()(path, helpKeyword(first, second));
}

void showHelpAtKeyword(const std::string& helpFileName, const std::string& keyword) {
    std::string path;
    if (locateHelpFile(helpFileName, path, true))
        helpKeywordOpener()(path, keyword);
}

std::function<bool(const std::string& keyword)>
helpFileKeywordLookup(const std::string& helpFileName) {
    // An empty function is returned here and below, so the caller must test the result before
    // calling it.
    if (!isBareHelpFileName(helpFileName))
        return {};
    HelpFileSearch search = findHelpFile(helpFileName, windowsHelpFileRegister());
    // std::function needs a copyable callable, so the index is shared: copies of the lookup use
    // the same one, and it lives until the last copy goes.
    auto index = std::make_shared<HelpKeywordIndex>();
    if (!search.found || !openHelpKeywordIndex(*index, search.path))
        return {};
    return [index](const std::string& keyword) {
        try {
            return findHelpKeyword(*index, keyword) >= 0;
        } catch (const HelpFileError&) {
            return true;
        }
    };
}

void openDocumentFromString(HWND owner, StringId stringId) {
    std::string text;
    if (!loadStringToString(stringId, text) || text.empty()) {
        showMessageCaption(nullptr, "Online Support Not Available", kNotInstalledType, "%s",
                           "Online support was not installed in this version of the "
                           "application.");
        return;
    }
    // Only shortens: 300 characters become 255, while 40 stay 40.
    text.resize(std::min(text.size(), kMaxDocumentString));
    if (!documentOpener()(owner, documentTarget(text, shellDirectories().source)))
        showMessageId(kPageNotFoundType, IDS_WEB_PAGE_NOT_FOUND);
}

void openOnlineSupport(HWND owner) {
    openDocumentFromString(owner, IDS_ONLINE_SUPPORT_PAGE);
}

void setHelpKeywordOpener(HelpKeywordOpener opener) {
    // An empty opener brings the default back. The stored function is therefore never empty, and
    // the callers need not test it.
    helpKeywordOpener() = opener ? std::move(opener) : HelpKeywordOpener(openHelpAtKeyword);
}

void setDocumentOpener(DocumentOpener opener) {
    documentOpener() = opener ? std::move(opener) : DocumentOpener(shellOpenDocument);
}
