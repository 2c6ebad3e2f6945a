/*
 * Runs a modal dialog over a sheet record. The controls are filled from a DataSheetInfo taken from
 * the record, and OK gathers them into a new DataSheetInfo for applyDataSheetInfo. The record is
 * written through that one call, so leaving by Cancel changes nothing in it.
 */
#include "datasheets/ui/data_sheet_info_dialog.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/ui/dialog_base.h"
#include "datasheets/data_sheet_info.h"

#include <string>

namespace {

enum InfoControl : int {
    kCopyright = 100,
    kTitle = 101,
    kLogo = 102,
    kHelpFile = 103,
    kLevel = 104,
};

constexpr int kHelpContext = 127;

// The files of the source directory that match the pattern, then the
// current name typed over the selection.
void fillFileCombo(HWND combo, const char* pattern, const std::string& current) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(joinPath(shellDirectories().source, pattern).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // FindFirstFileA has delivered the first match already, so the body runs before the next
        // one is asked for.
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The first file is the default; with no match the index is out of range and the box has no
    // selection.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    if (!current.empty())
        SetWindowTextA(combo, current.c_str());
}

class DataSheetInfoDialog : public DialogBase {
  public:
    DataSheetInfoDialog(HWND owner, CharacterSheet& record)
        : DialogBase("datasheetInfo", owner, kHelpContext), record_(record) {}

  protected:
    BOOL onInitDialog() override {
        const DataSheetInfo info = dataSheetInfoOf(record_);
        // EM_LIMITTEXT bounds what the user types, not the text that setItemText puts in
        // afterwards.
        SendMessageA(getItem(kCopyright), EM_LIMITTEXT, kMaxCopyrightLength, 0);
        SendMessageA(getItem(kTitle), EM_LIMITTEXT, kMaxInfoPathLength, 0);
        setItemText(kTitle, info.title);
        setItemText(kCopyright, info.copyright);
        setItemText(kLevel, info.level);
        fillFileCombo(getItem(kLogo), "*.lgo", info.logoFile);
        fillFileCombo(getItem(kHelpFile), "*.hlp", info.helpFile);
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id != IDOK)
            return DialogBase::onCommand(id, wParam, lParam);
        DataSheetInfo info;
        getItemText(kTitle, info.title);
        getItemText(kCopyright, info.copyright);
        getItemText(kLevel, info.level);
        getItemText(kLogo, info.logoFile);
        getItemText(kHelpFile, info.helpFile);
        std::string error;
        // A refused value keeps the dialog open, because the return comes before end(); the focus
        // goes to the level field.
        if (!applyDataSheetInfo(info, record_, error)) {
            showMessage("%s", error.c_str());
            SetFocus(getItem(kLevel));
            return TRUE;
        }
        end(IDOK);
        return TRUE;
    }

  private:
    // Not owned; the caller's record must outlive the modal loop.
    CharacterSheet& record_;
};

} // namespace

bool runDataSheetInfoDialog(HWND owner, CharacterSheet& record) {
    DataSheetInfoDialog dialog(owner, record);
    return dialog.doModal() == IDOK;
}
