/*
 * Runs the MDI child window in which a sheet's details text is edited as RTF, with the format bar
 * above a rich edit control. showDetailsWindow raises the window already open or creates one at
 * the sheet's stored place and selection. Commands from the bar and menus become character or
 * paragraph formats sent to the control, and applying one marks the sheet modified and refreshes
 * the bar. The control holds the live text; the sheet receives it in keepText, on closing or
 * through keepDetailsText, which has to run before the sheet's copy is relied on while the window
 * is open.
 */
#include "sheetwindows/ui/details_window.h"

#include "sheetwindows/ui/details_format_bar.h"
#include "sheetwindows/ui/details_popup.h"
#include "sheetwindows/ui/paragraph_dialog.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/window_ops.h"
#include "dialogs/ui/sheet_window_state.h"
#include "dialogs/ui/text_properties_dialog.h"
#include "filters/ui/text_editor_base.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"

#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void setDetailsWindow(CharacterSheet& sheet, HWND window) {
    if (SheetWindowState* state = windowStateOf(sheet))
        state->detailsWindow = window;
}

constexpr int kDefaultDetailsWidth = 320;
constexpr int kDefaultDetailsHeight = 240;
// Both values are in twips, 1440 to the inch and 20 to the point: a step of a quarter inch, and
// 12-point text.
constexpr LONG kIndentStep = 360;
constexpr LONG kDetailsTextHeight = 240;

// The editor behind one details window. It holds the sheet by reference, so the sheet has to
// outlive it. textChanged_ says whether the control's text is newer than the sheet's.
class DetailsWindow final : public TextEditorBase {
  public:
    explicit DetailsWindow(CharacterSheet& sheet) : sheet_(sheet) {}

    void setModified(bool on) override {
        // Filling the control also raises change notifications, and those must not mark the sheet
        // modified. A call with false does nothing: textChanged_ is cleared in keepText alone.
        if (!on || loading())
            return;
        textChanged_ = true;
        markSheetModified(&sheet_, 1);
    }

    // The edited text and the selection go to the sheet; an emptied text
    // leaves none. Text that cannot be written out leaves the sheet's
    // previous details in place.
    void keepText() {
        // The selection is stored even when the text is unchanged, since moving the caret does not
        // count as a change and showDetailsWindow puts it back on the next opening.
        CHARRANGE selection{};
        SendMessageA(control(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        sheet_.detailsSelStart = selection.cpMin;
        sheet_.detailsSelEnd = selection.cpMax;
        if (!textChanged_)
            return;
        // Written to a local string first, so a failed streamOut cannot leave half a text in the
        // sheet.
        std::string rtf;
        if (GetWindowTextLengthA(control()) == 0)
            sheet_.detailsText.reset();
        else if (streamOut(rtf))
            sheet_.detailsText = std::move(rtf);
        else
            showMessageCaption(window(), "Can't Save Text", kMessageExclamation, "%s",
                               "Unable to keep text.");
        textChanged_ = false;
    }

    void close() override {
        // Has to come first, while the control still exists to be read. The lines after it undo
        // what createChildren recorded in the sheet and the window.
        keepText();
        setDetailsWindow(sheet_, nullptr);
        sheet_.flags &= ~kSheetDetailsOpen;
        setWindowSheet(window(), nullptr);
        bar_.destroy();
    }

    // The bar shows the selection's formats.
    void updateBar() {
        CHARFORMAT2A character{};
        // The control tells the structure's version by cbSize, so it is set before the message is
        // sent, here and for the paragraph.
        character.cbSize = sizeof character;
        SendMessageA(control(), EM_GETCHARFORMAT, SCF_SELECTION,
                     reinterpret_cast<LPARAM>(&character));
        PARAFORMAT2 paragraph{};
        paragraph.cbSize = sizeof paragraph;
        SendMessageA(control(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
        bar_.show(character, paragraph);
    }

  protected:
    // Ties window and sheet together before making the control. On false those ties remain, and
    // showDetailsWindow clears the sheet's window and open flag. The bar has to exist before
    // layout, which asks it for its height.
    bool createChildren(HWND window) override {
        setWindowSheet(window, &sheet_);
        setDetailsWindow(sheet_, window);
        sheet_.flags |= kSheetDetailsOpen;
        if (!createControl(window, ES_AUTOVSCROLL))
            return false;
        bar_.create(window, control());
        installDetailsPopup(control());
        layout();
        CHARFORMAT2A start{};
        start.cbSize = sizeof start;
        start.dwMask = CFM_FACE | CFM_SIZE;
        start.yHeight = kDetailsTextHeight;
        lstrcpynA(start.szFaceName, "Times New Roman", LF_FACESIZE);
        // The control is still empty: the format is that of the text to be typed.
        SendMessageA(control(), EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&start));
        PARAFORMAT2 left{};
        left.cbSize = sizeof left;
        // The tab count stays zero, so the paragraph starts with no tab stops of its own.
        left.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
        left.wAlignment = PFA_LEFT;
        SendMessageA(control(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&left));
        // EN_CHANGE reaches formatCommand and marks the text changed; EN_SELCHANGE reaches
        // handleMessage and refreshes the bar.
        SendMessageA(control(), EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
        return true;
    }
    bool streamIn(const std::string& text) override { return streamTextIn(text, SF_RTF); }
    bool streamOut(std::string& text) override { return streamTextOut(text, SF_RTF); }

    bool command(WPARAM wParam, LPARAM lParam) override;
    void updateMenu(HMENU menu) override;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void layout() {
        RECT client{};
        GetClientRect(window(), &client);
        const int top = bar_.layout(client.right);
        // The text gets what the bar leaves. A bar 57 high in a client area of 40 would give -17,
        // so the height stops at 0.
        MoveWindow(control(), 0, top, client.right, std::max<LONG>(client.bottom - top, 0), TRUE);
    }

    // Effects, face and size go to the selection and count as a change.
    void applyCharacter(const CHARFORMAT2A& format) {
        // With SCF_WORD, an empty selection inside a word formats that whole word. Attributes
        // outside the format's dwMask stay as they are.
        SendMessageA(control(), EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD,
                     reinterpret_cast<LPARAM>(&format));
        setModified(true);
        updateBar();
    }
    // Paragraph formats are kept with the text too, so they count as a change.
    void applyParagraph(PARAFORMAT2& format) {
        // Filled in here, so callers only set the mask and the fields it names.
        format.cbSize = sizeof format;
        SendMessageA(control(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        setModified(true);
        updateBar();
    }
    void toggleEffect(DWORD effect);
    void applySize(int points);
    void applyFace(const std::string& face);
    void align(WORD alignment);
    void editParagraph();
    void chooseFont();
    void moveFirstLine(LONG by);
    void confirmBox(int id);
    // The bar's and the Format menu's commands; false for any other.
    bool formatCommand(int id, int code);

    // Stores the place in the parent's coordinates as position and size, the form in which
    // showDetailsWindow reads it back.
    void keepPlace() {
        const RECT place = getWindowRectInParent(window());
        sheet_.detailsRect = {static_cast<int16_t>(place.left), static_cast<int16_t>(place.top),
                              static_cast<int16_t>(place.right - place.left),
                              static_cast<int16_t>(place.bottom - place.top)};
    }

    CharacterSheet& sheet_;
    DetailsFormatBar bar_;
    bool textChanged_ = false;
};

CHARFORMAT2A characterMask(DWORD mask) {
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    format.dwMask = mask;
    return format;
}

std::string windowText(HWND window) {
    // One more than the length, for the terminating null. The resize then cuts to the count really
    // copied, as the reported length may be larger than the text.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// While CBN_SELCHANGE is handled, the box's edit still shows the old text, so the chosen entry is
// read from the list. Without a chosen entry, what was typed counts.
std::string chosenText(HWND box) {
    const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return windowText(box);
    std::string text(static_cast<size_t>(SendMessageA(box, CB_GETLBTEXTLEN, at, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(
        SendMessageA(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

void DetailsWindow::toggleEffect(DWORD effect) {
    CHARFORMAT2A format = characterMask(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE);
    SendMessageA(control(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    // Narrowing the mask to one effect leaves the other two alone. For bold and italic text,
    // toggling bold clears the bold bit by the exclusive or and sends CFM_BOLD only, so italic
    // stays.
    format.dwMask = effect == CFE_BOLD     ? CFM_BOLD
                    : effect == CFE_ITALIC ? CFM_ITALIC
                                           : CFM_UNDERLINE;
    format.dwEffects ^= effect;
    applyCharacter(format);
}

void DetailsWindow::applySize(int points) {
    CHARFORMAT2A format = characterMask(CFM_SIZE);
    // Points to twips: 12 becomes 240.
    format.yHeight = points * 20;
    applyCharacter(format);
}

void DetailsWindow::applyFace(const std::string& face) {
    // LF_FACESIZE is 32 with the terminating null, so names of up to 31 characters pass. An empty
    // or longer one is ignored and the text keeps its font.
    if (face.empty() || face.size() >= LF_FACESIZE)
        return;
    CHARFORMAT2A format = characterMask(CFM_FACE);
    lstrcpynA(format.szFaceName, face.c_str(), LF_FACESIZE);
    applyCharacter(format);
}

void DetailsWindow::align(WORD alignment) {
    PARAFORMAT2 format{};
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    applyParagraph(format);
}

void DetailsWindow::editParagraph() {
    if (!hasParagraphFormats(control()))
        return;
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    SendMessageA(control(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    ParagraphSettings settings;
    settings.indents = {format.dxStartIndent, format.dxOffset, format.dxRightIndent};
    settings.spaceBefore = format.dySpaceBefore;
    settings.spaceAfter = format.dySpaceAfter;
    // Whatever is neither right nor centred, justified text included, enters the dialog as left.
    settings.alignment = format.wAlignment == PFA_RIGHT || format.wAlignment == PFA_CENTER
                             ? format.wAlignment
                             : PFA_LEFT;
    // Rules 0 to 2 are single, one and a half and double spacing. Higher rules depend on
    // dyLineSpacing, which is not passed on, so a rule of 4 enters the dialog as 2.
    settings.lineSpacingRule = std::clamp<int>(format.bLineSpacingRule, 0, 2);
    settings.bulleted = format.wNumbering == PFN_BULLET;
    settings.keepNext = (format.wEffects & PFE_KEEPNEXT) != 0;
    if (!runParagraphDialog(window(), settings, preferences().measure == 0))
        return;
    // A fresh structure with its own mask, so that only these settings are written and others,
    // such as tab stops, stay as they were.
    PARAFORMAT2 chosen{};
    chosen.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING |
                    PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING | PFM_KEEPNEXT;
    chosen.dxStartIndent = settings.indents.startIndent;
    chosen.dxOffset = settings.indents.offset;
    chosen.dxRightIndent = settings.indents.rightIndent;
    chosen.dySpaceBefore = settings.spaceBefore;
    chosen.dySpaceAfter = settings.spaceAfter;
    chosen.wAlignment = static_cast<WORD>(settings.alignment);
    chosen.bLineSpacingRule = static_cast<BYTE>(settings.lineSpacingRule);
    chosen.wNumbering = settings.bulleted ? PFN_BULLET : 0;
    chosen.wEffects = settings.keepNext ? PFE_KEEPNEXT : 0;
    applyParagraph(chosen);
}

// The selection's font, size and effects through the font dialog; a chosen
// font is shown in the automatic colour and without strike-out.
void DetailsWindow::chooseFont() {
    CHARFORMAT2A format =
        characterMask(CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET);
    SendMessageA(control(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    TextStyle style;
    setFaceName(style, format.szFaceName);
    // Size stays in twips both ways, without conversion. The clamp keeps it positive and within
    // int16_t.
    style.size = static_cast<int16_t>(std::clamp<LONG>(format.yHeight, 1, 32767));
    style.styleBits =
        static_cast<uint16_t>(((format.dwEffects & CFE_BOLD) ? kStyleBold : 0) |
                              ((format.dwEffects & CFE_ITALIC) ? kStyleItalic : 0) |
                              ((format.dwEffects & CFE_UNDERLINE) ? kStyleUnderline : 0));
    style.charSet = format.bCharSet;
    style.pitchAndFamily = format.bPitchAndFamily;
    if (!chooseTextFont(window(), style))
        return;
    CHARFORMAT2A chosen = characterMask(CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC |
                                        CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET);
    lstrcpynA(chosen.szFaceName, style.faceName, LF_FACESIZE);
    chosen.yHeight = style.size;
    chosen.dwEffects = CFE_AUTOCOLOR | ((style.styleBits & kStyleBold) ? CFE_BOLD : 0) |
                       ((style.styleBits & kStyleItalic) ? CFE_ITALIC : 0) |
                       ((style.styleBits & kStyleUnderline) ? CFE_UNDERLINE : 0);
    chosen.bCharSet = style.charSet;
    chosen.bPitchAndFamily = style.pitchAndFamily;
    applyCharacter(chosen);
}

// A positive step indents the first line against the others; a negative one
// moves it out. Lines that would start left of the margin move in with it.
void DetailsWindow::moveFirstLine(LONG by) {
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    SendMessageA(control(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    format.dwMask = PFM_OFFSET;
    format.dxOffset -= by;
    // dxStartIndent places the first line and dxOffset the others relative to it. From 0 and 0, a
    // step of 360 gives offset -360 and start 360: the first line stands at 360, the others at 0.
    // A step of -360 gives offset 360 and leaves the start alone, so the other lines move in.
    if (format.dxOffset < 0) {
        format.dwMask |= PFM_STARTINDENT;
        format.dxStartIndent = -format.dxOffset;
    }
    applyParagraph(format);
}

// A typed size below 1 puts the shown size back.
void DetailsWindow::confirmBox(int id) {
    if (id == IDM_FONT_SIZE_OTHER) {
        const int points = std::atoi(windowText(bar_.sizeBox()).c_str());
        // 1638 points are 32760 twips, the last whole size that fits the int16_t used in
        // chooseFont; 1639 would be 32780. Text that is no number reads as 0 and is refused too.
        if (points >= 1 && points <= 1638) {
            applySize(points);
        } else {
            // Adding 10 rounds to the nearest point: 230 gives 12. The box is written directly
            // because show leaves it alone while the height is unchanged.
            const std::string shown = std::to_string((bar_.shownCharacter().yHeight + 10) / 20);
            SetWindowTextA(bar_.sizeBox(), shown.c_str());
        }
    } else if (id == IDM_FONT_FACE) {
        applyFace(windowText(bar_.fontBox()));
    }
    SetFocus(control());
}

bool DetailsWindow::command(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Format commands are tried first, then the base editor's, then the sheet's. lParam is the
    // control's handle and is zero for a menu command, which leaves the focus alone. The two boxes
    // are left out because their notifications also arrive while the user types in them.
    if (formatCommand(id, HIWORD(wParam))) {
        // A bar button gives the typing back to the text.
        if (lParam && id != kTextEditorControlId && id != IDM_FONT_FACE &&
            id != IDM_FONT_SIZE_OTHER)
            SetFocus(control());
        return true;
    }
    if (TextEditorBase::command(wParam, lParam))
        return true;
    return sheetCommand(window(), sheet_, id, 0);
}

bool DetailsWindow::formatCommand(int id, int code) {
    switch (id) {
    case kTextEditorControlId:
        // Other notifications of the text control are taken as handled without doing anything.
        if (code == EN_CHANGE) {
            setModified(true);
            updateBar();
        }
        return true;
    case IDM_PLAIN: {
        // All three effects are in the mask and none is set, which turns all three off.
        CHARFORMAT2A format = characterMask(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE);
        applyCharacter(format);
        return true;
    }
    case IDM_BOLD:
        toggleEffect(CFE_BOLD);
        return true;
    case IDM_ITALIC:
        toggleEffect(CFE_ITALIC);
        return true;
    case IDM_UNDERLINE:
        toggleEffect(CFE_UNDERLINE);
        return true;
    case IDM_ALIGN_LEFT:
        align(PFA_LEFT);
        return true;
    case IDM_ALIGN_CENTER:
        align(PFA_CENTER);
        return true;
    case IDM_ALIGN_RIGHT:
        align(PFA_RIGHT);
        return true;
    case IDM_BULLETS: {
        PARAFORMAT2 format{};
        format.dwMask = PFM_NUMBERING;
        // Toggles against the paragraph format last shown by the bar, which updateBar refreshes on
        // each EN_SELCHANGE.
        format.wNumbering = bar_.shownParagraph().wNumbering == PFN_BULLET ? 0 : PFN_BULLET;
        applyParagraph(format);
        return true;
    }
    case IDM_INCREASE_INDENT:
    case IDM_INCREASE_EXDENT: {
        PARAFORMAT2 format{};
        // With PFM_OFFSETINDENT the value is added to the present indent instead of replacing it:
        // two steps in from 0 give 720.
        format.dwMask = PFM_OFFSETINDENT;
        format.dxStartIndent = id == IDM_INCREASE_INDENT ? kIndentStep : -kIndentStep;
        applyParagraph(format);
        return true;
    }
    case IDM_FIRST_LINE_INDENT:
        moveFirstLine(kIndentStep);
        return true;
    case IDM_FIRST_LINE_EXDENT:
        moveFirstLine(-kIndentStep);
        return true;
    case IDM_FONT:
        // Only moves to the bar's font box; the font dialog belongs to IDM_SELECTION_FONT.
        SetFocus(bar_.fontBox());
        return true;
    case IDM_PARAGRAPH:
        editParagraph();
        return true;
    case IDM_SELECTION_FONT:
        chooseFont();
        return true;
    case IDM_FONT_SIZE_OTHER:
        if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) {
            const LRESULT at = SendMessageA(bar_.sizeBox(), CB_GETCURSEL, 0, 0);
            // The item data is the size in points that fillSizes stored. With nothing chosen from
            // the list the size stays, but the focus still returns to the text.
            if (at != CB_ERR)
                applySize(static_cast<int>(SendMessageA(bar_.sizeBox(), CB_GETITEMDATA, at, 0)));
            SetFocus(control());
        }
        return true;
    case IDM_FONT_FACE:
        if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) {
            applyFace(chosenText(bar_.fontBox()));
            // The face is applied on each change of choice, but the focus moves only once the list
            // closes, so the user can go on through the list with the keys.
            if (code == CBN_CLOSEUP)
                SetFocus(control());
        }
        return true;
    default:
        return false;
    }
}

void check(HMENU menu, int id, bool on) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void DetailsWindow::updateMenu(HMENU menu) {
    TextEditorBase::updateMenu(menu);
    for (int id : {IDM_UNDO, IDM_CUT, IDM_CLEAR, IDM_SELECT_ALL})
        enable(menu, id, true);
    enable(menu, IDM_PASTE, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
    // Generating needs both the script and the template.
    enable(menu, IDM_GENERATE_CHARACTER,
           !sheet_.chargenScript.empty() && !sheet_.chargenTemplate.empty());
    enable(menu, IDM_RELOAD_SHEET_SCRIPT, sheet_.scriptFile.has_value());
    enableGameSystemHelp(menu, sheet_);
    // The checks below read the formats the bar has shown, so these are brought up to date first.
    updateBar();
    const DWORD effects = bar_.shownCharacter().dwEffects;
    check(menu, IDM_PLAIN, !(effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE)));
    check(menu, IDM_BOLD, effects & CFE_BOLD);
    check(menu, IDM_ITALIC, effects & CFE_ITALIC);
    check(menu, IDM_UNDERLINE, effects & CFE_UNDERLINE);
    const WORD alignment = bar_.shownParagraph().wAlignment;
    // Unlike the bar, the menu checks no alignment for justified text.
    check(menu, IDM_ALIGN_LEFT, alignment == PFA_LEFT);
    check(menu, IDM_ALIGN_RIGHT, alignment == PFA_RIGHT);
    check(menu, IDM_ALIGN_CENTER, alignment == PFA_CENTER);
    check(menu, IDM_BULLETS, bar_.shownParagraph().wNumbering == PFN_BULLET);
    enable(menu, IDM_PARAGRAPH, hasParagraphFormats(control()));
}

LRESULT DetailsWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MDIACTIVATE: {
        // Both the window losing activation and the one gaining it get this message; lParam is the
        // one gaining it. The calls below therefore set up this window's menu and accelerators or
        // give them back.
        const bool activated = reinterpret_cast<HWND>(lParam) == window();
        if (activated) {
            closeSelectionWindowIfOverlapping(window());
            selectNotesTip();
        }
        useAccelerators(activated ? AcceleratorKind::richText : AcceleratorKind::frame);
        showSheetMenu(sheet_, activated, true);
        showStatusText(IDS_DEFAULT_STATUS);
        showFamilyShortcuts(sheet_, activated, lParam);
        return 0;
    }
    case WM_INITMENU:
        // The sheet menu's own states, then the editing commands'.
        TextEditorBase::handleMessage(message, wParam, lParam);
        return 0;
    case WM_SIZE:
        layout();
        // Minimised and maximised sizes are not stored, so the next opening uses the normal place.
        // Sizes set while loading are skipped as well.
        if (wParam == SIZE_RESTORED && !loading())
            keepPlace();
        return DefMDIChildProcA(window(), message, wParam, lParam);
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == EN_SELCHANGE) {
            updateBar();
            return 0;
        }
        break;
    case kMsgFormatBoxConfirmed:
        confirmBox(static_cast<int>(wParam));
        return 0;
    case WM_MOVE:
        // A minimised window's position is that of its icon and must not replace the stored place.
        if (!IsIconic(window()) && !loading())
            keepPlace();
        break;
    case kMsgRefreshTitle:
        // Only stores the new title; the base class still gets the message below.
        storeTitle(sheet_.title + ": Details");
        break;
    default:
        break;
    }
    return TextEditorBase::handleMessage(message, wParam, lParam);
}

} // namespace

bool registerDetailsWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = textEditorWndProc;
    windowClass.cbWndExtra = kFamilyWindowExtra;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(11));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour is given as a background brush by its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kDetailsWindowClass;
    // Registering the same class name twice in a module fails, so a second call returns false.
    return RegisterClassA(&windowClass) != 0;
}

int showDetailsWindow(CharacterSheet& sheet) {
    if (HWND open = detailsWindowOf(sheet); open && IsWindow(open)) {
        bringFamilyWindowUp(open);
        return 1;
    }
    SheetWindowRect& rect = sheet.detailsRect;
    // A sheet with no usable size yet gets the default one. The values are written to the sheet
    // itself, since rect is a reference.
    if (rect.width < 1 || rect.height < 1) {
        rect.x = -1;
        rect.width = kDefaultDetailsWidth;
        rect.height = kDefaultDetailsHeight;
    }
    const POINT at = placeFamilyWindow(sheet, rect.x, rect.y, rect.width, rect.height);
    // Right and bottom carry the width and height here, not edges: the default size gives 320 and
    // 240 wherever the window stands.
    const RECT place{at.x, at.y, rect.width, rect.height};
    auto editor = std::make_unique<DetailsWindow>(sheet);
    const std::string* text = sheet.detailsText ? &*sheet.detailsText : nullptr;
    HWND window = editor->openWindow(text, sheet.title + ": Details", kDetailsWindowClass, &place);
    // The editor is still owned here and is deleted on return. createChildren may already have
    // recorded the window and the open flag, so both are taken back.
    if (!window) {
        setDetailsWindow(sheet, nullptr);
        sheet.flags &= ~kSheetDetailsOpen;
        return 0;
    }
    DetailsWindow* details = editor.release(); // the window owns it now
    // Comes after openWindow has been given the text, as the stored positions count characters in
    // it.
    SendMessageA(GetDlgItem(window, kTextEditorControlId), EM_SETSEL, sheet.detailsSelStart,
                 sheet.detailsSelEnd);
    details->updateBar();
    return 1;
}

// Brings the sheet's text and selection up to date without closing the window; does nothing if
// none is open.
void keepDetailsText(CharacterSheet& sheet) {
    if (HWND window = detailsWindowOf(sheet); window && IsWindow(window))
        if (auto* details = static_cast<DetailsWindow*>(textEditorOf(window)))
            details->keepText();
}
