/*
 * Puts a Windows list box behind a sheet file set and fills the set from a multi-selection open
 * dialog. The dialog's buffer is split into paths, and each path goes to the set either as a list
 * file to read or as one sheet. The set shows its lines through ListBoxSheetFileLines, so
 * attachSheetFileList has to come before addSheetFilesFromDialog, which otherwise stops with a
 * message.
 */
#include "files/ui/sheet_file_list.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/list_box.h"
#include "core/ui/modal_dialog.h"
#include "files/file_kinds.h"

#include <commdlg.h>

#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

namespace {

constexpr std::size_t kFileNamesBuffer = 32000;
// Pairs of a shown name and its patterns, each ended by a zero; the literal's own final zero gives
// the empty string that ends the list.
constexpr char kSheetFileFilter[] =
    "Character Sheet\0*.chr;*.clist;*.group\0Group File\0*.clist;*.group\0";

class ListBoxSheetFileLines final : public SheetFileLines {
  public:
    explicit ListBoxSheetFileLines(HWND listBox) : list_(listBox) {}

    int addLine(const std::string& text, const std::string& path) override {
        auto copy = std::make_unique<std::string>(path);
        const int index = list_.addItem(text, reinterpret_cast<LPARAM>(copy.get()));
        // The map takes over the copy under its own address, which the item data already holds. If
        // no line was added, the copy is freed on return.
        if (index >= 0)
            paths_.emplace(copy.get(), std::move(copy));
        return index;
    }
    void removeLine(int index) override {
        // The deleted line's item data is the key, so its path is freed along with it.
        paths_.erase(reinterpret_cast<const std::string*>(list_.deleteItem(index)));
    }
    int lineCount() const override { return list_.getCount(); }
    int selectedLine() const override { return list_.getCurSel(); }
    std::optional<std::string> linePath(int index) const override {
        // The item data is only looked up, not followed, so a value that belongs to no line gives
        // nullopt.
        const auto found =
            paths_.find(reinterpret_cast<const std::string*>(list_.getItemData(index)));
        return found == paths_.end() ? std::nullopt : std::optional<std::string>(*found->second);
    }

  private:
    ListBoxWrapper list_;
    // The paths the lines' item data point to.
    std::unordered_map<const std::string*, std::unique_ptr<std::string>> paths_;
};

// Character list files name their sheets relative to their own folder.
class CurrentDirectoryScope {
  public:
    explicit CurrentDirectoryScope(const std::string& directory) {
        char previous[MAX_PATH] = "";
        const DWORD length = GetCurrentDirectoryA(sizeof previous, previous);
        // A length of the buffer size or more means the directory did not fit; nothing is kept
        // then, and the destructor leaves the directory alone.
        if (length > 0 && length < sizeof previous)
            previous_ = previous;
        SetCurrentDirectoryA(directory.c_str());
    }
    ~CurrentDirectoryScope() {
        if (!previous_.empty())
            SetCurrentDirectoryA(previous_.c_str());
    }
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

  private:
    std::string previous_;
};

void addChosenFile(SheetFileSet& set, HWND owner, const std::string& path, bool associatedFiles) {
    if (isGroupFileName(path))
        set.readCharacterListFile(owner, path, associatedFiles);
    else
        set.addSheetFile(path, associatedFiles);
}

void addChosenFiles(SheetFileSet& set, HWND owner, const std::string& names, bool associatedFiles) {
    const ChosenFiles chosen = splitChosenFiles(names);
    // Lives to the end of the function, so the names are resolved in the chosen directory; a
    // single path has no directory and changes nothing.
    std::optional<CurrentDirectoryScope> inDirectory;
    if (!chosen.directory.empty())
        inDirectory.emplace(chosen.directory);
    for (const std::string& path : chosen.paths)
        addChosenFile(set, owner, path, associatedFiles);
}

} // namespace

void attachSheetFileList(SheetFileSet& set, HWND listBox) {
    set.attachLines(std::make_unique<ListBoxSheetFileLines>(listBox));
}

void addSheetFilesFromDialog(SheetFileSet& set, HWND owner, const char* title, DWORD helpContext,
                             bool associatedFiles) {
    if (set.getSheetFileCount() < 0) {
        showMessageCaption(owner, "Internal Error", kMessageStop,
                           "Listbox not initialized for SelectFiles.");
        return;
    }
    std::string names;
    try {
        names.assign(kFileNamesBuffer, '\0');
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return;
    }
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kSheetFileFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = names.data();
    // One less than the 32000 zero bytes, so the last one stays zero.
    dialog.nMaxFile = static_cast<DWORD>(names.size() - 1);
    dialog.lpstrInitialDir = directory;
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = "chr";
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_SHOWHELP | OFN_HIDEREADONLY;
    if (helpContext != 0)
        setCommonDialogHelpContext(helpContext);
    DWORD error = 0;
    if (!askOpenFileName(dialog, error)) {
        // An error of 0 ends without a message.
        if (error != 0)
            showMessage("Can't get file names (error %ld)", static_cast<long>(error));
        return;
    }
    if (dialog.nFileOffset > MAX_PATH) {
        showMessage("Illegal file name.");
        return;
    }
    addChosenFiles(set, owner, names, associatedFiles);
}
