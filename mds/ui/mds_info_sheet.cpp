// The Info sheet of the macro data sheet editor: title, copyright, game
// system, level, logo and help file; include files, defines and the data
// sheets the document needs; its local macros. The pages edit a copy that OK
// applies to the document.

#include "core/host.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/file_name_question.h"
#include "core/ui/list_box.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/property_sheet.h"
#include "core/ui/subclassed_window.h"
#include "mds/mds_info.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kInfoHelpContext = 213;
constexpr int kLocalMacrosHelpContext = 260;

enum BasicControl : int {
    kGameSystemCombo = 100,
    kCopyrightEdit = 102,
    kLogoEdit = 103,
    kLevelEdit = 104,
    kTitleEdit = 107,
    kHelpFileCombo = 111,
    kBrowseLogo = 113,
};
enum ListControl : int { kAdd = 108, kDelete = 109, kEdit = 110, kList = 112 };
constexpr int kLocalMacrosEdit = 114;
enum DefineControl : int { kDefineName = 101, kDefineValue = 102 };

std::string controlText(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), int(text.size()))));
    return text;
}

INT_PTR stay(HWND page, bool refuse) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
    return TRUE;
}

// The open-file dialog starting in the source directory, with the current
// name offered; the chosen path, or none after a cancel or an error.
std::optional<std::string> chooseFile(HWND owner, const char* title, const char* filter,
                                      const char* extension, const std::string& current,
                                      const char* fileKind) {
    const std::string directory = shellDirectories().source;
    const FileNameAnswer answer =
        askFileNameToOpen({.owner = owner,
                           .filter = filter,
                           .caption = title,
                           .defaultExtension = extension,
                           .initialDirectory = directory.empty() ? nullptr : directory.c_str(),
                           .flags = OFN_HIDEREADONLY | OFN_SHOWHELP},
                          current.empty() ? std::string() : joinPath(directory, current));
    if (!answer.chosen) {
        if (answer.error)
            showMessageCaption(owner, "Error", kMessageExclamation,
                               "Can't get %s file name (error %ld)", fileKind,
                               static_cast<long>(answer.error));
        return std::nullopt;
    }
    return answer.path;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path inside the source directory is kept relative to it.
std::string relativeToSource(const std::string& path) {
    const std::string& directory = shellDirectories().source;
    if (!directory.empty() && path.size() > directory.size() &&
        equalTextNoCase(std::string_view(path).substr(0, directory.size()), directory)) {
        std::size_t rest = directory.size();
        if (path[rest] == '\\' || path[rest] == '/')
            ++rest;
        return path.substr(rest);
    }
    return path;
}

class InfoPage : public PropertyPage {
  public:
    InfoPage(const char* title, const char* templateName, int helpContext, MacroDataSheetInfo& info)
        : PropertyPage(title, templateName, helpContext), info_(info) {}

  protected:
    MacroDataSheetInfo& info_;
};

class BasicMDSInfoPage : public InfoPage {
  public:
    explicit BasicMDSInfoPage(MacroDataSheetInfo& info)
        : InfoPage("Basic", "BasicMDSInfo", kInfoHelpContext, info) {}

  protected:
    INT_PTR onCommand(HWND page, UINT, WPARAM wParam, LPARAM) override {
        if (LOWORD(wParam) == kBrowseLogo)
            browseLogo(page);
        return 0;
    }

    INT_PTR onSetActive(HWND page) override {
        SetDlgItemTextA(page, kTitleEdit, info_.title.c_str());
        SetDlgItemTextA(page, kCopyrightEdit, info_.copyright.c_str());
        SetDlgItemInt(page, kLevelEdit, static_cast<UINT>(info_.level), TRUE);
        SetDlgItemTextA(page, kLogoEdit, info_.logo.c_str());
        HWND systems = GetDlgItem(page, kGameSystemCombo);
        SendMessageA(systems, CB_RESETCONTENT, 0, 0);
        for (const auto& record : gameSystemList)
            if (!record->name.empty())
                SendMessageA(systems, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(record->name.c_str()));
        SetWindowTextA(systems, info_.gameSystemName.c_str());
        HWND help = GetDlgItem(page, kHelpFileCombo);
        SendMessageA(help, CB_RESETCONTENT, 0, 0);
        WIN32_FIND_DATAA found{};
        HANDLE search =
            FindFirstFileA(joinPath(shellDirectories().source, "*.hlp").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                SendMessageA(help, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        SetWindowTextA(help, info_.helpFile.c_str());
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        const std::string level = controlText(page, kLevelEdit);
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(level.c_str(), &end, 10);
        if (level.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN ||
            value > INT32_MAX) {
            showMessageCaption(page, "Level Cannot Be Recognized", kMessageExclamation, "%s",
                               "Enter a number for the level.");
            return stay(page, true);
        }
        info_.level = static_cast<int32_t>(value);
        info_.title = controlText(page, kTitleEdit);
        info_.copyright = controlText(page, kCopyrightEdit);
        info_.gameSystemName = controlText(page, kGameSystemCombo);
        info_.logo = controlText(page, kLogoEdit);
        info_.helpFile = controlText(page, kHelpFileCombo);
        return stay(page, false);
    }

  private:
    static void browseLogo(HWND page) {
        const std::optional<std::string> path =
            chooseFile(page, "Select Logo File", "Logo Files\0*.bmp;*.jpg;*.gif;*.png;*.lgo\0",
                       "lgo", controlText(page, kLogoEdit), "logo");
        if (path)
            SetDlgItemTextA(page, kLogoEdit, relativeToSource(*path).c_str());
    }
};

int selectedIndex(HWND page) {
    return static_cast<int>(SendDlgItemMessageA(page, kList, LB_GETCURSEL, 0, 0));
}

// The three list pages: include files, defines and data sheets.
class MdsListPage : public InfoPage {
  public:
    MdsListPage(const char* title, const char* templateName, MacroDataSheetInfo& info)
        : InfoPage(title, templateName, kInfoHelpContext, info) {}

  protected:
    INT_PTR onCommand(HWND page, UINT, WPARAM wParam, LPARAM) override {
        const int id = LOWORD(wParam);
        if (id == kAdd)
            addEntry(page);
        else if (id == kDelete)
            deleteEntry(page);
        else if (id == kEdit || (id == kList && HIWORD(wParam) == LBN_DBLCLK))
            editEntry(page);
        return 0;
    }

    virtual void addEntry(HWND page) = 0;
    virtual void deleteEntry(HWND page) = 0;
    virtual void editEntry(HWND page) = 0;
};

class MdsFileListPage : public MdsListPage {
  public:
    MdsFileListPage(const char* title, const char* templateName, MacroDataSheetInfo& info,
                    std::vector<std::string> MacroDataSheetInfo::*names, const char* filter,
                    const char* extension)
        : MdsListPage(title, templateName, info), names_(names), filter_(filter),
          extension_(extension) {}

  protected:
    INT_PTR onSetActive(HWND page) override {
        HWND list = GetDlgItem(page, kList);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : info_.*names_)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        info_.*names_ = entries(page);
        return stay(page, false);
    }

    void addEntry(HWND page) override {
        const std::optional<std::string> name = chooseName(page, {});
        if (!name)
            return;
        if (findEntry(entries(page), *name) >= 0) {
            showMessageCaption(page, "Already Present", kMessageExclamation,
                               "The entry '%s' is already present.", name->c_str());
            return;
        }
        const LRESULT at = SendDlgItemMessageA(page, kList, LB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(name->c_str()));
        SendDlgItemMessageA(page, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }

    void deleteEntry(HWND page) override {
        const int at = selectedIndex(page);
        if (at >= 0)
            SendDlgItemMessageA(page, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    }

    void editEntry(HWND page) override {
        const int at = selectedIndex(page);
        if (at < 0)
            return;
        const std::string current = listBoxLineText(GetDlgItem(page, kList), at);
        const std::optional<std::string> name = chooseName(page, current);
        if (!name)
            return;
        if (!equalTextNoCase(*name, current) && findEntry(entries(page), *name) >= 0) {
            showMessageCaption(page, "Already Present", kMessageInformation,
                               "The value '%s' is already present in the list.", name->c_str());
            return;
        }
        SendDlgItemMessageA(page, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        SendDlgItemMessageA(page, kList, LB_INSERTSTRING, static_cast<WPARAM>(at),
                            reinterpret_cast<LPARAM>(name->c_str()));
        SendDlgItemMessageA(page, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }

  private:
    static std::vector<std::string> entries(HWND page) {
        HWND list = GetDlgItem(page, kList);
        std::vector<std::string> names;
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            names.push_back(listBoxLineText(list, i));
        return names;
    }

    std::optional<std::string> chooseName(HWND page, const std::string& current) const {
        const std::optional<std::string> path =
            chooseFile(page, "Select File", filter_, extension_, current, "include");
        if (!path)
            return std::nullopt;
        return fileNameOf(*path);
    }

    std::vector<std::string> MacroDataSheetInfo::*names_;
    const char* filter_;
    const char* extension_;
};

INT_PTR onDefineInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const auto* define = reinterpret_cast<const MdsDefine*>(lParam);
    SetDlgItemTextA(dialog, kDefineName, define->name.c_str());
    SetDlgItemTextA(dialog, kDefineValue, define->value.c_str());
    return TRUE;
}

INT_PTR onDefineCommand(HWND dialog, int id, int) {
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id != IDOK)
        return FALSE;
    const std::string name = controlText(dialog, kDefineName);
    if (const std::optional<RefusedName> refused = checkDefineName(name)) {
        showMessageCaption(dialog, refused->caption, kMessageExclamation, "%s", refused->message);
        return TRUE;
    }
    auto* define = reinterpret_cast<MdsDefine*>(GetWindowLongPtrA(dialog, DWLP_USER));
    define->name = name;
    define->value = controlText(dialog, kDefineValue);
    EndDialog(dialog, IDOK);
    return TRUE;
}

bool runMacroDefineDialog(HWND owner, MdsDefine& define) {
    return runModalDialog(owner, "MacroDefine", routedDlgProc<onDefineInit, onDefineCommand>,
                          reinterpret_cast<LPARAM>(&define)) == IDOK;
}

std::string defineLine(const MdsDefine& define) {
    return define.name + " = " + define.value;
}

// The defines are edited in the info itself; the list shows them in order.
class MdsDefinesPage : public MdsListPage {
  public:
    explicit MdsDefinesPage(MacroDataSheetInfo& info)
        : MdsListPage("Defines", "MDSDefines", info) {}

  protected:
    INT_PTR onSetActive(HWND page) override {
        HWND list = GetDlgItem(page, kList);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const MdsDefine& define : info_.defines)
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(defineLine(define).c_str()));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override { return stay(page, false); }

    void addEntry(HWND page) override {
        MdsDefine define;
        if (!runMacroDefineDialog(page, define))
            return;
        if (findDefine(info_.defines, define.name) >= 0) {
            showMessageCaption(page, "Already Present", kMessageExclamation,
                               "The define %s is already present.", define.name.c_str());
            return;
        }
        const int at = selectedIndex(page) + 1; // after the selection, or first
        info_.defines.insert(info_.defines.begin() + at, define);
        SendDlgItemMessageA(page, kList, LB_INSERTSTRING, static_cast<WPARAM>(at),
                            reinterpret_cast<LPARAM>(defineLine(define).c_str()));
        SendDlgItemMessageA(page, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }

    void deleteEntry(HWND page) override {
        const int at = selectedIndex(page);
        if (at < 0 || at >= static_cast<int>(info_.defines.size()))
            return;
        info_.defines.erase(info_.defines.begin() + at);
        SendDlgItemMessageA(page, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    }

    void editEntry(HWND page) override {
        const int at = selectedIndex(page);
        if (at < 0 || at >= static_cast<int>(info_.defines.size()))
            return;
        MdsDefine copy = info_.defines[at];
        if (!runMacroDefineDialog(page, copy))
            return;
        if (!equalTextNoCase(copy.name, info_.defines[at].name) &&
            findDefine(info_.defines, copy.name) >= 0) {
            showMessageCaption(page, "Already Present", kMessageExclamation,
                               "The define %s is already present.", copy.name.c_str());
            return;
        }
        info_.defines[at] = copy;
        SendDlgItemMessageA(page, kList, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        SendDlgItemMessageA(page, kList, LB_INSERTSTRING, static_cast<WPARAM>(at),
                            reinterpret_cast<LPARAM>(defineLine(copy).c_str()));
        SendDlgItemMessageA(page, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
};

// Tab types a tab; Ctrl+Tab still moves between the pages.
class TabTypingEdit : public SubclassedWindow {
  public:
    using SubclassedWindow::SubclassedWindow;

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if (message == WM_GETDLGCODE && !control)
            return callPrevious(window, message, wParam, lParam) | DLGC_WANTTAB;
        if (message == WM_CHAR && wParam == '\t') {
            if (!control)
                SendMessageA(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
            return 0;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }
};

class LocalMacrosPage : public InfoPage {
  public:
    explicit LocalMacrosPage(MacroDataSheetInfo& info)
        : InfoPage("Local Macros", "LocalMacros", kLocalMacrosHelpContext, info) {}

  protected:
    BOOL onInitDialog(HWND page) override {
        HWND edit = GetDlgItem(page, kLocalMacrosEdit);
        subclassWindow<TabTypingEdit>(edit);
        const int tabStop = 10;
        SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        return InfoPage::onInitDialog(page);
    }

    INT_PTR onSetActive(HWND page) override {
        SetDlgItemTextA(page, kLocalMacrosEdit, info_.localMacroText.c_str());
        SendDlgItemMessageA(page, kLocalMacrosEdit, EM_SETSEL, 0, 0);
        return stay(page, false);
    }

    INT_PTR onKillActive(HWND page) override {
        info_.localMacroText = controlText(page, kLocalMacrosEdit);
        return stay(page, false);
    }
};

} // namespace

void runInfoSheet(MdsEditor& editor) {
    MacroDataSheetInfo info = macroDataSheetInfoOf(editor.document);
    PropertySheet sheet(editor.window, editor.document.fileName);
    sheet.addPage(std::make_unique<BasicMDSInfoPage>(info));
    sheet.addPage(std::make_unique<MdsFileListPage>("Includes", "MDSIncludes", info,
                                                    &MacroDataSheetInfo::includeNames,
                                                    "Include File\0*.inc\0", "inc"));
    sheet.addPage(std::make_unique<MdsDefinesPage>(info));
    sheet.addPage(std::make_unique<MdsFileListPage>("Data Sheets", "MDSDataSheets", info,
                                                    &MacroDataSheetInfo::dataFileNames,
                                                    "Data Sheets\0*.mds;*.cds\0", "mds"));
    sheet.addPage(std::make_unique<LocalMacrosPage>(info));
    if (sheet.run() <= 0)
        return;
    applyMacroDataSheetInfo(editor.document, info);
    // The calls may resolve to other macros now: the grid shows them anew.
    showFolder(editor, editor.shownFolder);
}
