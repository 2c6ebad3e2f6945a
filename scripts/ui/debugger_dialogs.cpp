/*
 * Runs the modal dialogs of the script debugger. Each dialog object is a temporary that lives for
 * a single doModal call, so it can hold references to the caller's text, search function or
 * debugger. Find and Go to Line check the input on OK and stay open until it is usable or the user
 * cancels. The breakpoint dialog applies each change to the debugger at once and mirrors it in its
 * list boxes, so closing it undoes nothing.
 */
#include "scripts/ui/debugger_dialogs.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/text_trim.h"
#include "core/ui/dialog_base.h"
#include "core/ui/file_dialogs.h"
#include "resources/script_debugger_ids.h"
#include "scripts/script_debugger.h"

#include <charconv>
#include <cstdlib>

namespace {

class DebugFindDialog final : public DialogBase {
  public:
    DebugFindDialog(HWND owner, std::string& searchText,
                    const std::function<bool(const std::string&)>& finder)
        : DialogBase("FINDDIALOG", owner, 264), searchText_(searchText), finder_(finder) {}

  protected:
    BOOL onInitDialog() override {
        setItemText(IDC_DEBUG_FIND_TEXT, searchText_);
        centerDialog();
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id != IDOK)
            return DialogBase::onCommand(id, wParam, lParam);
        getItemText(IDC_DEBUG_FIND_TEXT, searchText_);
        // The finder does the search itself, and its result alone decides whether the dialog
        // closes. After a miss the whole text is selected, so that typing replaces it.
        if (finder_(searchText_)) {
            end(IDOK);
            return TRUE;
        }
        showMessageCaption(window_, "Not Found", kMessageOk, "Could not find the text \"%s\".",
                           searchText_.c_str());
        SetFocus(getItem(IDC_DEBUG_FIND_TEXT));
        SendDlgItemMessageA(window_, IDC_DEBUG_FIND_TEXT, EM_SETSEL, 0, -1);
        return TRUE;
    }

  private:
    std::string& searchText_;
    const std::function<bool(const std::string&)>& finder_;
};

class GotoLineDialog final : public DialogBase {
  public:
    explicit GotoLineDialog(HWND owner) : DialogBase("GOTOLINE", owner, 263) {}

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        // Handled here because cancelling must give -1; 0 is a number the user can enter.
        if (id == IDCANCEL) {
            end(-1);
            return TRUE;
        }
        if (id != IDOK)
            return DialogBase::onCommand(id, wParam, lParam);
        std::string text;
        getItemText(IDC_DEBUG_LINE_NUMBER, text);
        text = trimWhiteSpace(text);
        unsigned number = 0;
        // from_chars skips no blanks, hence the trimming before. "12a" is refused because parsing
        // stops before the end, "-1" because the type is unsigned. 3000000000 fits an unsigned but
        // exceeds the limit, which keeps the later cast to int from turning negative.
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty() || error != std::errc() || stop != text.data() + text.size() ||
            number > 0x7FFFFFFF) {
            showMessageCaption(window_, "Enter Number", kMessageOk, "Enter a line number.");
            return TRUE;
        }
        end(static_cast<INT_PTR>(number));
        return TRUE;
    }
};

class BreakpointsDialog final : public DialogBase {
  public:
    BreakpointsDialog(HWND owner, ScriptDebugger& debugger)
        : DialogBase("SetScriptBreakpoints", owner, 262), debugger_(debugger) {}

  protected:
    BOOL onInitDialog() override {
        for (const std::string& name : debugger_.subBreakpoints().names())
            addLine(IDC_BREAK_SUB_LIST, name);
        for (const std::string& name : debugger_.scriptBreakpoints().names())
            addLine(IDC_BREAK_SCRIPT_LIST, name);
        for (const std::string& entry : debugger_.scripts().lineBreakpointEntries())
            addLine(IDC_BREAK_LINE_LIST, entry);
        SendDlgItemMessageA(window_, IDC_BREAK_LINE_LIST, LB_SETCURSEL, 0, 0);
        centerDialog();
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        switch (id) {
        // Typing a name makes the matching Set button the default, so Enter adds the name instead
        // of closing the dialog. setName gives that role back to IDCANCEL afterwards.
        case IDC_BREAK_SUB_NAME:
        case IDC_BREAK_SCRIPT_NAME:
            if (HIWORD(wParam) == EN_CHANGE)
                setDefaultButton(defaultButton_, id == IDC_BREAK_SUB_NAME ? IDC_BREAK_SUB_SET
                                                                          : IDC_BREAK_SCRIPT_SET);
            return TRUE;
        case IDC_BREAK_SUB_SET:
            setName(IDC_BREAK_SUB_NAME, IDC_BREAK_SUB_LIST, true);
            return TRUE;
        case IDC_BREAK_SCRIPT_SET:
            setName(IDC_BREAK_SCRIPT_NAME, IDC_BREAK_SCRIPT_LIST, false);
            return TRUE;
        case IDC_BREAK_SUB_REMOVE:
            removeName(IDC_BREAK_SUB_LIST, true);
            return TRUE;
        case IDC_BREAK_SCRIPT_REMOVE:
            removeName(IDC_BREAK_SCRIPT_LIST, false);
            return TRUE;
        case IDC_BREAK_LINE_REMOVE:
            removeLine();
            return TRUE;
        default:
            return DialogBase::onCommand(id, wParam, lParam);
        }
    }

  private:
    void addLine(int list, const std::string& text) {
        SendDlgItemMessageA(window_, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Reports a missing selection through a negative index, because an empty text alone would be
    // ambiguous. The buffer has one character more than the length since LB_GETTEXT also writes
    // the terminating null, which the resize then removes.
    std::string selectedLine(int list, int& index) const {
        index = static_cast<int>(SendDlgItemMessageA(window_, list, LB_GETCURSEL, 0, 0));
        if (index < 0)
            return {};
        const auto length =
            static_cast<int>(SendDlgItemMessageA(window_, list, LB_GETTEXTLEN, index, 0));
        std::string text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
        SendDlgItemMessageA(window_, list, LB_GETTEXT, index,
                            reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length < 0 ? 0 : length));
        return text;
    }
    void setName(int field, int list, bool sub) {
        std::string name;
        getItemText(field, name);
        name = trimWhiteSpace(name);
        if (name.empty())
            return;
        BreakpointNameSet& set = sub ? debugger_.subBreakpoints() : debugger_.scriptBreakpoints();
        // Must be asked before the name is added below, when the answer would no longer tell
        // whether the list already shows it. A name entered twice thus gets one row.
        if (!set.contains(name))
            addLine(list, name);
        if (sub)
            debugger_.scripts().addSubBreakpoint(name);
        else
            set.add(name);
        SendDlgItemMessageA(window_, field, EM_SETSEL, 0, -1);
        setDefaultButton(defaultButton_, IDCANCEL);
    }
    // Updates the debugger first and then deletes the row, whose index is still valid because
    // nothing else changes the list in between.
    void removeName(int list, bool sub) {
        int index = -1;
        const std::string name = selectedLine(list, index);
        if (index < 0)
            return;
        if (sub)
            debugger_.scripts().removeSubBreakpoint(name);
        else
            debugger_.scriptBreakpoints().remove(name);
        SendDlgItemMessageA(window_, list, LB_DELETESTRING, index, 0);
    }
    void removeLine() {
        int index = -1;
        const std::string entry = selectedLine(IDC_BREAK_LINE_LIST, index);
        const std::size_t colon = entry.find(':');
        if (index < 0 || colon == std::string::npos)
            return;
        std::string name = entry.substr(0, colon);
        name = trimWhiteSpace(name);
        const int line = std::atoi(entry.c_str() + colon + 1);
        debugger_.scripts().removeLineBreakpoint(name, line);
        SendDlgItemMessageA(window_, IDC_BREAK_LINE_LIST, LB_DELETESTRING, index, 0);
    }

    ScriptDebugger& debugger_;
    int defaultButton_ = IDCANCEL;
};

} // namespace

void runDebugFindDialog(HWND owner, std::string& searchText,
                        const std::function<bool(const std::string&)>& finder) {
    DebugFindDialog(owner, searchText, finder).doModal();
}

int runGotoLineDialog(HWND owner) {
    return static_cast<int>(GotoLineDialog(owner).doModal());
}

void showBreakpointsDialog(HWND owner, ScriptDebugger& debugger) {
    BreakpointsDialog(owner, debugger).doModal();
}

bool chooseDebugScriptFile(HWND owner, std::string& path) {
    char file[MAX_PATH] = "";
    // The filter is a list of strings closed by an empty one: the written \0 ends the pattern and
    // the literal's own null ends the list.
    static const char kFilter[] = "Script File\0*.script;*.cnv;*.scp\0";
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = kFilter;
    // file has to start as an empty string, because the dialog reads it as the name to offer
    // first.
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrInitialDir = shellDirectories().source.c_str();
    request.lpstrTitle = "Open File";
    request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    DWORD error = 0;
    if (askOpenFileName(request, error) != 0) {
        path = file;
        return true;
    }
    // An error of 0 means that the user cancelled, which needs no message. path keeps its old
    // value in both cases.
    if (error != 0)
        showMessage("Can't open file (error %ld)", static_cast<long>(error));
    return false;
}
