/*
 * Runs one rich-edit window for each plain text document: opening reads the whole file into memory
 * and fills the control, and saving streams the control's text out and replaces the file. The
 * path, the untitled and new flags and the base's modified flag decide together whether a save
 * must first ask for a name and whether closing must ask at all. The Save command, closing, the
 * end of the session and the save-if-modified message share save(), which turns to saveAs() while
 * the text is untitled. An editor belongs to a unique_ptr until its window exists, and to that
 * window afterwards.
 */
#include "filters/ui/text_file_window.h"

#include "core/host.h"
#include "core/recent_files.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/document_window_class.h"
#include "core/ui/file_name_question.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "filters/ui/line_clipboard.h"
#include "filters/ui/text_editor_base.h"
#include "filters/ui/text_printing_seam.h"
#include "resources/resource.h"

#include <commdlg.h>
#include <richedit.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr DWORD kSaveTextAsHelpContext = 221;

class TextFileWindow final : public TextEditorBase {
  public:
    // An untitled text is new until it is first saved.
    TextFileWindow(std::string path, bool untitled)
        : untitled_(untitled), new_(untitled), path_(std::move(path)) {}

    bool save();
    bool saveAs();

  protected:
    bool createChildren(HWND window) override {
        return createControl(window, WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL);
    }
    bool streamIn(const std::string& text) override { return streamTextIn(text, SF_TEXT); }
    bool streamOut(std::string& text) override { return streamTextOut(text, SF_TEXT); }
    bool command(WPARAM wParam, LPARAM lParam) override;
    void updateMenu(HMENU menu) override;
    // Plain text only: a text file holds no formatting.
    void paste() override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool mayClose();

    // Set while path_ holds only the title given at creation. saveAs() clears it as soon as a name
    // is chosen, even if the write then fails.
    bool untitled_;
    // Cleared only by a successful save, so a text whose first write failed has a path but still
    // counts as new.
    bool new_;
    std::string path_;
};

bool TextFileWindow::save() {
    if (untitled_)
        return saveAs();
    std::string text;
    // The text is streamed out completely before the file is touched, so a failure here leaves the
    // file on disk as it was.
    if (!streamOut(text)) {
        showMessageCaption(window(), "Write Error", kMessageExclamation, "%s",
                           "Unable to save text file.");
        return false;
    }
    if (!replaceFileSafely(path_, [&](FileWriter& writer) { return writer.write(text); }))
        return false;
    // Both flags change only after the file was replaced; after a failed write a modified text
    // stays modified, and closing it asks again.
    new_ = false;
    setModifiedFlag(false);
    return true;
}

bool TextFileWindow::saveAs() {
    std::string directory = shellDirectories().source;
    if (!untitled_) {
        directory = path_.substr(0, path_.find_last_of('\\') + 1);
        // The dialog starts in the file's own folder, without the trailing backslash:
        // "C:\Texts\a.txt" gives "C:\Texts". A root such as "C:\" has three characters and keeps
        // its backslash, since "C:" alone means the current folder of that drive. The size test
        // also keeps back() off an empty string when the path has no backslash.
        if (directory.size() > 3 && directory.back() == '\\')
            directory.pop_back();
    }
    setCommonDialogHelpContext(kSaveTextAsHelpContext);
    const FileNameAnswer answer =
        askFileNameToSave({.owner = window(),
                           .filter = "Text File\0*.txt\0Include File\0*.inc\0",
                           .caption = "Save Text File As",
                           .defaultExtension = "txt",
                           .initialDirectory = directory.c_str(),
                           .flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP},
                          untitled_ ? std::string() : path_);
    if (!answer.chosen) {
        // No choice and no error code counts as a cancel and stays silent.
        if (answer.error)
            showMessage("Can't get save file name (error %ld)", static_cast<long>(answer.error));
        return false;
    }
    path_ = answer.path;
    untitled_ = false;
    // untitled_ must be false by now, or save() would come straight back to this dialog.
    const bool saved = save();
    setTitle(answer.title);
    return saved;
}

// A changed text asks whether to save it: Yes saves (and stays when that
// fails), No goes without saving, Cancel stays.
bool TextFileWindow::mayClose() {
    if (modified()) {
        const int answer =
            showMessageId(kMessageQuestion | kMessageYesNoCancel, IDS_SAVE_CHANGES, path_.c_str());
        if (answer == kAnswerCancel || (answer == kAnswerYes && !save()))
            return false;
    }
    // Reached after No as well as after a save. This is where a text first saved in this window
    // gets onto the recent list, as newTextFileWindow() adds nothing there.
    if (!new_ && !untitled_)
        addRecentFile(path_);
    return true;
}

bool TextFileWindow::command(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDM_SAVE:
        save();
        return true;
    case IDM_SAVE_AS:
        saveAs();
        return true;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(window());
        return true;
    case IDM_PRINT:
        // Calling an empty std::function would throw, so without installed printing the command is
        // taken as handled and does nothing.
        if (textPrinting().print)
            textPrinting().print(window(), control(), title());
        return true;
    case IDM_PAGE_SETUP:
        if (textPrinting().pageSetup)
            textPrinting().pageSetup(window());
        return true;
    default:
        return TextEditorBase::command(wParam, lParam);
    }
}

void TextFileWindow::paste() {
    // The plain text is tried only when no whole line was pasted, and the text counts as modified
    // only if one of the two succeeded.
    if (pasteWholeLine(control()) || pastePlainText(control()))
        setModified(true);
}

void TextFileWindow::updateMenu(HMENU menu) {
    TextEditorBase::updateMenu(menu);
    const auto enable = [menu](int id, bool on) {
        EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_PRINT, static_cast<bool>(textPrinting().print));
    enable(IDM_PAGE_SETUP, static_cast<bool>(textPrinting().pageSetup));
}

LRESULT TextFileWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Returning 0 without passing WM_CLOSE on keeps the window open.
        if (!mayClose())
            return 0;
        break;
    case WM_QUERYENDSESSION:
        return mayClose() ? TRUE : FALSE;
    case kMsgSaveIfModified:
        // An untitled text is saved even when nothing was typed, which brings up the Save As
        // dialog.
        if (modified() || new_)
            save();
        return 0;
    default:
        break;
    }
    return TextEditorBase::handleMessage(message, wParam, lParam);
}

std::unique_ptr<std::string> readTextFile(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file. An empty file gives an empty
    // string; null means that it could not be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    return std::make_unique<std::string>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
}

HWND showTextWindow(std::unique_ptr<TextFileWindow> editor, const std::string* text,
                    const std::string& title) {
    HWND window = editor->openWindow(text, title, kTextFileWindowClass);
    if (window)
        editor.release(); // the window owns it now
    return window;
}

} // namespace

bool registerTextFileWindowClass(HINSTANCE instance) {
    // Windows takes a system colour as a class background in the form of its index plus one.
    return registerDocumentWindowClass(instance, kTextFileWindowClass, textEditorWndProc, 11,
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

HWND openTextFileWindow(const std::string& path, const std::string& title) {
    std::unique_ptr<std::string> text = readTextFile(path);
    if (!text) {
        showMessageCaption(nullptr, "Read Error", kMessageExclamation,
                           "An error occurred reading %s", title.c_str());
        return nullptr;
    }
    HWND window = showTextWindow(std::make_unique<TextFileWindow>(path, false), text.get(), title);
    if (window)
        addRecentFile(path);
    return window;
}

HWND newTextFileWindow(const std::string& title) {
    // The title also serves as the path, so that the save question can name a text that has no
    // file yet.
    return showTextWindow(std::make_unique<TextFileWindow>(title, true), nullptr, title);
}
