/*
 * Lets other programs drive the frame through DDE messages. Initiation is answered only for the
 * matching application and topic; an execute block is then locked, its text run through the
 * command parser, and each parsed command carried out by a target object that lives for that one
 * call. No conversation state is kept here: document commands look up the active window afresh
 * each time.
 */
#include "shell/ui/dde_server.h"

#include "core/text_compare.h"
#include "filters/ui/filter_clipboard_output.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/dde_commands.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/open_files.h"

#include <dde.h>

#include <string_view>

namespace {

constexpr const char* kApplication = "Tessarin";
constexpr const char* kTopic = "System";
// Longer atom names are cut to this length. They still can't match by accident, since both names
// compared against are much shorter.
constexpr int kMaxAtomName = 32;
constexpr std::size_t kMaxPath = 260;
constexpr WORD kAcknowledged = 0x8000;

// Gives an empty string for a zero atom or a failed lookup, which matches neither the application
// nor the topic.
std::string atomName(ATOM atom) {
    char name[kMaxAtomName + 1] = {};
    if (!atom || !GlobalGetAtomNameA(atom, name, sizeof name))
        return {};
    return name;
}

CharacterSheet* activeSheet() {
    HWND child = activeDocumentWindow();
    return child ? getWindowSheet(child) : nullptr;
}

bool isCharacterOrTemplate(const CharacterSheet& sheet) {
    return sheet.kind == kSheetCharacter || sheet.kind == kSheetTemplate;
}

class FrameDdeTarget : public DdeCommandTarget {
  public:
    explicit FrameDdeTarget(HWND frame) : frame_(frame) {}

    bool fileOpen(const std::string& path) override { return ddeOpenFile(frame_, path) != 0; }

    // The active document prints itself as its Print command does.
    void filePrint() override {
        // Data sheets can be printed, but editFilterCopy accepts only characters and templates.
        CharacterSheet* sheet = activeSheet();
        if (sheet && (isCharacterOrTemplate(*sheet) || sheet->kind == kSheetDataSheet))
            SendMessageA(activeDocumentWindow(), WM_COMMAND, IDM_PRINT, 0);
    }

    void editFilterCopy(const std::string& filterName) override {
        CharacterSheet* sheet = activeSheet();
        if (sheet && isCharacterOrTemplate(*sheet))
            copyCharsheetThroughFilter(frame_, *sheet, &filterName);
    }

    // Posted rather than sent, so the frame is not closed inside this call while the command run
    // is still using it.
    void fileExit() override { PostMessageA(frame_, WM_CLOSE, 0, 0); }

    void fileClose() override {
        if (HWND child = activeDocumentWindow())
            PostMessageA(child, WM_CLOSE, 0, 0);
    }

  private:
    HWND frame_;
};

} // namespace

LRESULT ddeInitiate(HWND frame, HWND client, ATOM application, ATOM topic) {
    if (!equalTextNoCase(atomName(application), kApplication) ||
        !equalTextNoCase(atomName(topic), kTopic))
        return 0;
    ATOM applicationAtom = GlobalAddAtomA(kApplication);
    ATOM topicAtom = GlobalAddAtomA(kTopic);
    // Sent, not posted: the client has handled the acknowledgement before the atoms it names are
    // released below. Each atom is released on its own, so one that was created is not leaked when
    // the other failed.
    if (applicationAtom && topicAtom)
        SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(frame),
                     MAKELPARAM(applicationAtom, topicAtom));
    if (applicationAtom)
        GlobalDeleteAtom(applicationAtom);
    if (topicAtom)
        GlobalDeleteAtom(topicAtom);
    return 0;
}

int ddeExecute(HWND frame, const char* commands, std::size_t size) {
    FrameDdeTarget target(frame);
    return runDdeCommands(std::string_view(commands, size), target);
}

LRESULT ddeExecuteMessage(HWND frame, HWND client, HGLOBAL commands) {
    WORD status = 0;
    // The block's size bounds the text when the client left out its NUL.
    if (const auto* text = static_cast<const char*>(GlobalLock(commands))) {
        if (ddeExecute(frame, text, GlobalSize(commands)))
            status |= kAcknowledged;
        // Unlocked before the acknowledgement goes out, because the client may free the block as
        // soon as it receives it. A block that can't be locked is still answered, with a status of
        // 0.
        GlobalUnlock(commands);
    }
    PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(frame),
                 PackDDElParam(WM_DDE_ACK, status, reinterpret_cast<UINT_PTR>(commands)));
    return 0;
}

LRESULT ddeTerminate(HWND frame, HWND client) {
    PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(frame), 0);
    return 0;
}

// For "D:\sheets\a.txt" the last separator is at index 9, so the current folder becomes
// "D:\sheets" and the name is "a.txt". Without a separator the folder stays as it is and the whole
// path serves as the name.
int ddeOpenFile(HWND frame, const std::string& path) {
    std::string copy = path.substr(0, kMaxPath);
    const std::size_t slash = copy.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0)
        SetCurrentDirectoryA(copy.substr(0, slash).c_str());
    const std::string name = slash == std::string::npos ? copy : copy.substr(slash + 1);
    HWND opened = nullptr;
    return openFileByType(frame, copy, name, opened, false);
}
