/*
 * Lists the documents named by the source directory's print lists and prints or opens the chosen
 * one. On opening, the lists are read into files_, the list box is filled from its descriptions
 * and the preselected entry is chosen; later commands go from the selected line through its item
 * data to a file name. Neither printing nor opening closes the dialog, so several files can be
 * handled in one run.
 */
#include "printing/ui/print_aux_files_dialog.h"

#include "core/dialog_layout_rules.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/ui/dialog_base.h"
#include "printing/print_list.h"
#include "printing/ui/aux_print_files.h"
#include "resources/resource.h"

namespace {

constexpr int kPrintAuxFilesHelpContext = 234;

// Each entry is a control id combined with what resizing does to it; the zero ends the list.
constexpr unsigned kPrintAuxFilesLayout[] = {
    IDC_AUX_INFO | kLayoutGrowWidth,
    IDC_AUX_FILES | kLayoutGrowWidth | kLayoutGrowHeight,
    IDOK | kLayoutMoveRight,
    IDC_AUX_OPEN | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveRight,
    0,
};

class PrintAuxFilesDialog : public DialogBase {
  public:
    PrintAuxFilesDialog(HWND parent, std::string preselect)
        : DialogBase("PrintAuxFiles", parent, kPrintAuxFilesHelpContext),
          preselect_(std::move(preselect)) {}

  protected:
    BOOL onInitDialog() override {
        readPrintLists();
        HWND list = getItem(IDC_AUX_FILES);
        for (std::size_t i = 0; i < files_.descriptions.size(); ++i) {
            const LRESULT at = SendMessageA(
                list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(files_.descriptions[i].c_str()));
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
        }
        setItemText(IDC_AUX_INFO, files_.info);
        enableLayout(kPrintAuxFilesLayout);
        centerDialog();
        // Needs the filled list box, as it searches the lines' item data.
        selectPreselected();
        return TRUE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        switch (id) {
        case IDOK:
            handOverSelected(true);
            return TRUE;
        case IDC_AUX_OPEN:
            handOverSelected(false);
            return TRUE;
        case IDC_AUX_FILES:
            if (HIWORD(wParam) == LBN_DBLCLK)
                handOverSelected(false);
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    // Every "*.plst" of the source directory, in the order the search gives.
    void readPrintLists() {
        const std::string& folder = shellDirectories().source;
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(joinPath(folder, "*.plst").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        // The first search call already delivered a file, so it is read before asking for the
        // next.
        do
            readPrintList(joinPath(folder, found.cFileName), files_);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }

    void selectPreselected() {
        int entry = 0;
        if (!preselect_.empty()) {
            // A negative result means not found; after the message, entry 0 is chosen instead.
            entry = findPrintListEntry(files_, preselect_);
            if (entry < 0) {
                showMessageCaption(window_, "File Not Found", kMessageOk | kMessageExclamation,
                                   "The file \"%s\" cannot be printed because it cannot be "
                                   "found.",
                                   preselect_.c_str());
                entry = 0;
            }
        }
        HWND list = getItem(IDC_AUX_FILES);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        // With an empty list box the loop does not run and nothing is selected.
        for (LRESULT line = 0; line < count; ++line)
            if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0) == entry) {
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
                break;
            }
    }

    void handOverSelected(bool print) {
        HWND list = getItem(IDC_AUX_FILES);
        const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (line == LB_ERR)
            return;
        const auto entry = static_cast<std::size_t>(
            SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
        // Guards the lookup when an entry has a description but no file name, or when the item
        // data came back as LB_ERR, which turns into a huge index.
        if (entry >= files_.fileNames.size())
            return;
        const std::string& name = files_.fileNames[entry];
        preselect_ = name;
        const std::string& folder = shellDirectories().source;
        if (print)
            printAuxFile(window_, folder, name);
        else
            openAuxFile(window_, folder, name);
    }

    std::string preselect_;
    PrintList files_;
};

} // namespace

INT_PTR showPrintAuxFiles(HWND parent, const std::string& preselect) {
    PrintAuxFilesDialog dialog(parent, preselect);
    return dialog.doModal();
}
