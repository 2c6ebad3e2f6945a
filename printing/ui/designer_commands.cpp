/*
 * Carries out the print-template designer's commands and keeps its menus in step with them.
 * printTemplateCommand finds the Designer in the window's user data, lets a focused in-place
 * editor take the editing commands, and otherwise ends the in-place edit before trying the groups
 * of handlers in turn until one knows the command. Copied objects stay in this process, while the
 * clipboard holds an announcement of them and, for some single objects, a format other programs
 * read. The tool, grid and ruler settings are one set for the whole program, and
 * updateDesignerMenus shows them beside the state of the selection.
 */
#include "printing/ui/designer_commands.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/file_name_question.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/picture_clipboard.h"
#include "dialogs/ui/text_properties_dialog.h"
#include "printing/designer_values.h"
#include "printing/margin_measure.h"
#include "printing/object_placement.h"
#include "printing/print_template_writer.h"
#include "printing/ui/designer_dialogs.h"
#include "printing/ui/designer_page_dialogs.h"
#include "printing/ui/designer_print.h"
#include "printing/ui/designer_value_dialogs.h"
#include "printing/ui/template_info_dialog.h"
#include "printing/ui/text_ruler_window.h"
#include "resources/resource.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr DWORD kDesignerHelpContext = 125;
// Windows sends a control's id as the command of its notifications, so this must differ from the
// menu's command ids.
constexpr int kInPlaceEditId = 1000;
// In characters; it bounds what the user can enter, not a longer text the control was created
// with.
constexpr int kInPlaceEditLimit = 5000;

// The object types of the Tools commands, from IDM_TOOL_CURSOR on.
constexpr int16_t kToolTypes[] = {0,
                                  kObjectRectangle,
                                  kObjectRoundRectangle,
                                  kObjectEllipse,
                                  kObjectLine,
                                  kObjectHorizontalLine,
                                  kObjectVerticalLine,
                                  kObjectText,
                                  kObjectTextBox,
                                  kObjectPictureReference,
                                  kObjectBitmap,
                                  kObjectPolygon};

// Null while the window's user data is not set, which printTemplateCommand answers with 0.
Designer* designerOfWindow(HWND window) {
    return reinterpret_cast<Designer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The objects the program put on the clipboard under "VornPTObjectFormat":
// the format is announced without data and the objects stay here.
HeldObjects& heldObjects() {
    // One list for the whole program, so objects copied in one designer window can be pasted in
    // another.
    static HeldObjects held;
    return held;
}

UINT objectFormat() {
    // Registering the same name gives the same number in every process, so a second running copy
    // of the program announces this format too. That is why pasteObjects also checks who owns the
    // clipboard.
    static const UINT format = RegisterClipboardFormatA("VornPTObjectFormat");
    return format;
}

// The clipboard must be open and emptied by the caller. When memory or the clipboard refuses, the
// text is left out without a message.
void putText(const std::string& text) {
    // CF_TEXT data ends with a zero, hence the extra byte here and in the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory)
        return;
    if (void* bytes = GlobalLock(memory)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        // Once the clipboard accepts the memory it belongs to the system and must not be freed;
        // only the failing paths reach GlobalFree.
        if (SetClipboardData(CF_TEXT, memory))
            return;
    }
    GlobalFree(memory);
}

// A metafile picture of the object's own metafile, for other programs.
void putMetafilePicture(const PrintTemplateObject& object) {
    const PrintObjectExtras& extras = object.extras();
    if (extras.metafileBits.empty())
        return;
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(extras.metafileBits.size()),
                                           extras.metafileBits.data());
    // Each step runs only if the one before it worked, so a failure anywhere falls through to the
    // cleanup with null for whatever was not made.
    HGLOBAL memory = metafile ? GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT)) : nullptr;
    if (auto* picture = memory ? static_cast<METAFILEPICT*>(GlobalLock(memory)) : nullptr) {
        *picture = {extras.mappingMode, extras.xExtent, extras.yExtent, metafile};
        GlobalUnlock(memory);
        // On success the clipboard owns both the memory block and the metafile named in it, so
        // neither is freed.
        if (SetClipboardData(CF_METAFILEPICT, memory))
            return;
    }
    if (memory)
        GlobalFree(memory);
    if (metafile)
        DeleteMetaFile(metafile);
}

// A single text, metafile or bitmap object also goes on the clipboard in a
// format other programs read.
void putObjectsOnClipboard(HeldObjects objects) {
    // Copying with nothing selected leaves the clipboard's present contents alone.
    if (objects.empty())
        return;
    // Opening for the frame window makes it the owner once the clipboard is emptied, and
    // pasteObjects recognises our own objects by that owner.
    if (!OpenClipboard(programContext().frameWindow)) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return;
    }
    EmptyClipboard();
    // Null data only announces the format; the objects themselves go into heldObjects below.
    SetClipboardData(objectFormat(), nullptr);
    if (objects.size() == 1 && objects[0]->isTextType() && objects[0]->extras().text)
        putText(*objects[0]->extras().text);
    if (objects.size() == 1 && objects[0]->type == kObjectMetafile)
        putMetafilePicture(*objects[0]);
    // A bitmap object that has no picture yet is not counted as refused, so copying it brings no
    // error.
    const bool bitmapRefused = objects.size() == 1 && objects[0]->type == kObjectBitmap &&
                               objects[0]->extras().picture.hasPicture() &&
                               !copyPictureToClipboard(nullptr, objects[0]->extras().picture);
    // Moved only now, since the formats above still read the objects. They are held even if the
    // bitmap was refused, so pasting within the designer still works.
    heldObjects() = std::move(objects);
    CloseClipboard();
    // The message waits until the clipboard is closed, as an open message box would otherwise keep
    // other programs from using it.
    if (bitmapRefused)
        showMessageCaption(programContext().frameWindow, "Error", kMessageOk | kMessageExclamation,
                           "Unable to copy bitmap to clipboard.");
}

// The clipboard must be open. The data stays the clipboard's own, so it is copied and unlocked but
// not freed; an empty result means no text or no access to it.
std::string clipboardText() {
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    return text;
}

// The mode, extents and bits of the clipboard's metafile picture; nothing
// when it cannot be had.
std::optional<PrintTemplateObject> clipboardMetafile() {
    std::optional<PrintTemplateObject> metafile;
    HANDLE data = GetClipboardData(CF_METAFILEPICT);
    const auto* picture = data ? static_cast<const METAFILEPICT*>(GlobalLock(data)) : nullptr;
    // The first call, without a buffer, only asks for the size; the second fills the bits. A size
    // of 0, from a missing or unreadable metafile, leaves the result empty.
    const UINT size = picture ? GetMetaFileBitsEx(picture->hMF, 0, nullptr) : 0;
    if (size > 0) {
        metafile.emplace();
        metafile->type = kObjectMetafile;
        PrintObjectExtras& extras = metafile->editExtras();
        extras.mappingMode = static_cast<int16_t>(picture->mm);
        extras.xExtent = static_cast<int16_t>(picture->xExt);
        extras.yExtent = static_cast<int16_t>(picture->yExt);
        extras.metafileBits.resize(size);
        GetMetaFileBitsEx(picture->hMF, size, extras.metafileBits.data());
    }
    // Unlocked only after the bits are read, because picture points into the locked memory.
    if (picture)
        GlobalUnlock(data);
    return metafile;
}

// A picture of another program, or of ours, read from the open clipboard
// into a bitmap object; nothing when it cannot be read.
std::optional<PrintTemplateObject> clipboardBitmap() {
    // Starts with an object in place so that the picture can be read straight into it, and drops
    // it again if the reading fails.
    std::optional<PrintTemplateObject> bitmap{std::in_place};
    bitmap->type = kObjectBitmap;
    if (!pastePictureFromClipboard(nullptr, bitmap->editExtras().picture))
        bitmap.reset();
    return bitmap;
}

// The size of the text in twips in the default style's font, measured on
// the window with the font made at one pixel a twip: the screen's own sizes
// are rounded for its coarse pixels and would not hold the text on paper.
SIZE textExtentTwips(HWND window, const PrintTemplate& printTemplate, const std::string& text) {
    const TextStyle& style = printTemplate.defaultTextStyle;
    LOGFONTA font{};
    font.lfHeight = -style.size;
    // Twips are taken as pixels here: a 12-point style has size 240, the font is made 240 pixels
    // high, and a measured width of 1000 pixels is 1000 twips. The negative sign asks for the
    // height of the characters without the internal leading.
    font.lfWeight = (style.styleBits & kStyleBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style.styleBits & kStyleItalic) ? TRUE : FALSE;
    font.lfUnderline = (style.styleBits & kStyleUnderline) ? TRUE : FALSE;
    font.lfPitchAndFamily = style.pitchAndFamily;
    lstrcpynA(font.lfFaceName, style.faceName, LF_FACESIZE);
    HFONT created = CreateFontIndirectA(&font);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, created);
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and grows the empty rectangle to fit. Lines break only where the
    // text breaks, and DT_NOPREFIX keeps an ampersand as a character of its own.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(created);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Our own object lists first; then, as one new object, the first of a
// picture, a metafile picture and plain text on the clipboard.
void pasteObjects(Designer& designer) {
    TemplateEditor& editor = *designer.editor;
    if (!OpenClipboard(programContext().frameWindow)) {
        showMessageId(kMessageExclamation, IDS_CANT_OPEN_CLIPBOARD);
        return;
    }
    // The format alone is not enough: the frame window must still own the clipboard, or the
    // objects announced there are not the held ones. If a test fails, the paste goes on to the
    // formats of other programs.
    const bool ownObjects = IsClipboardFormatAvailable(objectFormat()) &&
                            GetClipboardOwner() == programContext().frameWindow &&
                            !heldObjects().empty();
    const bool offersPicture = !ownObjects && clipboardHasPicture();
    const bool offersMetafile =
        !ownObjects && !offersPicture && IsClipboardFormatAvailable(CF_METAFILEPICT);
    std::optional<PrintTemplateObject> pasted;
    std::string text;
    if (offersPicture)
        pasted = clipboardBitmap();
    else if (offersMetafile)
        pasted = clipboardMetafile();
    else if (!ownObjects && IsClipboardFormatAvailable(CF_TEXT))
        text = clipboardText();
    // All that is needed has been copied out by now, so the clipboard is closed before the
    // template changes or a message appears.
    CloseClipboard();
    if (ownObjects) {
        // Only a full page is reported; any other refusal passes without a message.
        if (!editor.pasteHeld(heldObjects()) && editor.lastRefusal() == EditRefusal::pageFull)
            showMessage("Can't paste object list");
        return;
    }
    if (offersPicture && !pasted) {
        showMessageCaption(designer.window, "Error", kMessageOk | kMessageExclamation,
                           "Unable to get bitmap from clipboard.");
        return;
    }
    if (offersMetafile && !pasted) {
        showMessage("Couldn't get metafile from clipboard");
        return;
    }
    RECT client;
    GetClientRect(designer.window, &client);
    // The middle of the visible part, in the page's own pixels: scrolled by 300 in a window 800
    // wide, x is 300 + 400 = 700.
    const DevicePoint centre{designer.scrollX + client.right / 2,
                             designer.scrollY + client.bottom / 2};
    const PrintTemplate& printTemplate = designer.document();
    PrintTemplateObject* added = nullptr;
    if (pasted) {
        // Measured before the object is moved into the editor below; without a size nothing is
        // added.
        const std::optional<ObjectPlacement> size =
            naturalPlacement(*pasted, printTemplate.pixelsPerInchX, printTemplate.pixelsPerInchY);
        if (!size) {
            showMessage("Error determining metafile size");
            return;
        }
        added = editor.pasteObject(std::move(*pasted), size->width, size->height, centre);
    } else if (!text.empty()) {
        const SIZE size = textExtentTwips(designer.window, printTemplate, text);
        added = editor.pasteText(text, size.cx, size.cy, centre);
    } else {
        return;
    }
    if (!added)
        showMessage("Can't paste object");
}

// The handle is tested first because GetFocus gives null when no window of this thread has the
// focus, and that would equal the null of an absent editor.
bool editorHasFocus(const Designer& designer) {
    return designer.inPlaceEdit && GetFocus() == designer.inPlaceEdit;
}

// The editor's own Cut, Copy, Paste and Clear while it has the focus.
bool forwardToEditor(Designer& designer, int command) {
    if (!editorHasFocus(designer))
        return false;
    switch (command) {
    case IDM_CUT:
        SendMessageA(designer.inPlaceEdit, WM_CUT, 0, 0);
        return true;
    case IDM_COPY:
        SendMessageA(designer.inPlaceEdit, WM_COPY, 0, 0);
        return true;
    case IDM_PASTE:
        SendMessageA(designer.inPlaceEdit, WM_PASTE, 0, 0);
        return true;
    case IDM_CLEAR:
        SendMessageA(designer.inPlaceEdit, WM_CLEAR, 0, 0);
        return true;
    case IDM_UNDO:
        SendMessageA(designer.inPlaceEdit, EM_UNDO, 0, 0);
        return true;
    // Any other command, Select All among them, goes on to the designer, which ends the edit
    // before carrying it out.
    default:
        return false;
    }
}

// True means that the command belongs here, not that it changed anything; false lets
// printTemplateCommand try the next group.
bool editCommand(Designer& designer, int command) {
    TemplateEditor& editor = *designer.editor;
    switch (command) {
    case IDM_UNDO:
        editor.undo();
        return true;
    case IDM_CUT:
        putObjectsOnClipboard(editor.cutSelection());
        return true;
    case IDM_COPY:
        putObjectsOnClipboard(editor.copySelection());
        return true;
    case IDM_PASTE:
        pasteObjects(designer);
        return true;
    case IDM_CLEAR:
        editor.deleteSelection();
        return true;
    case IDM_SELECT_ALL:
        editor.selectAll();
        return true;
    case IDM_BRING_TO_FRONT:
        editor.bringToFront();
        return true;
    case IDM_SEND_TO_BACK:
        editor.sendToBack();
        return true;
    case IDM_DUPLICATE:
        // As with pasting, only a full page brings a message, so duplicating with nothing to
        // duplicate stays quiet.
        if (!editor.duplicateSelection() && editor.lastRefusal() == EditRefusal::pageFull)
            showMessage("Can't duplicate object");
        return true;
    case IDM_ALIGN_LEFT_SIDES:
    case IDM_ALIGN_RIGHT_SIDES:
    case IDM_ALIGN_TOPS:
    case IDM_ALIGN_BOTTOMS:
        editor.alignSelection(command);
        return true;
    case IDM_CENTER_VERTICALLY:
    case IDM_CENTER_HORIZONTALLY:
        // GetKeyState is negative while the key is down, so holding Shift as the command is chosen
        // selects the other way of centring.
        editor.centerSelection(command, GetKeyState(VK_SHIFT) < 0);
        return true;
    case IDM_SMALLEST_HEIGHT:
    case IDM_LARGEST_HEIGHT:
    case IDM_SMALLEST_WIDTH:
    case IDM_LARGEST_WIDTH:
        editor.sizeSelection(command);
        return true;
    default:
        return false;
    }
}

// Both commands wrap round and need at least one page, since the count is the divisor.
bool pageCommand(Designer& designer, int command) {
    PrintTemplate& printTemplate = designer.document();
    const std::size_t count = printTemplate.pages.size();
    switch (command) {
    case IDM_NEXT_PAGE:
        setCurrentDesignerPage(designer, (printTemplate.currentPage + 1) % count);
        return true;
    case IDM_PREVIOUS_PAGE:
        // The count is added before 1 is taken off so that the first page does not go below zero:
        // with 3 pages, page 0 gives (0 + 3 - 1) % 3 = 2.
        setCurrentDesignerPage(designer, (printTemplate.currentPage + count - 1) % count);
        return true;
    default:
        return false;
    }
}

// Pages added, removed or reordered: the window shows the current page again.
void showChangedPages(Designer& designer) {
    // The editor is told before the window turns to the page, because the same index may now stand
    // for a different page.
    designer.editor->pagesChanged();
    setCurrentDesignerPage(designer, designer.document().currentPage);
}

void editSelectedObject(Designer& designer) {
    TemplateEditor& editor = *designer.editor;
    // Only a single selected object can be edited; with none or several the command does nothing.
    PrintTemplateObject* object = editor.selectedCount() == 1 ? editor.firstSelected() : nullptr;
    if (!object)
        return;
    const PrintTemplate& printTemplate = designer.document();
    ObjectEditRequest request{*object, marginUnit(preferences().measure),
                              printTemplate.pixelsPerInchX, printTemplate.pixelsPerInchY};
    if (editObjectDlg(designer.window, request))
        editor.updateObject(*object, request.object);
}

// The page's name may be in the title and its background under its objects.
void editCurrentPage(Designer& designer) {
    PrintTemplate& printTemplate = designer.document();
    if (!editPageDialog(designer.window, printTemplate,
                        printTemplate.pages[printTemplate.currentPage]))
        return;
    // The dialog changes the page directly and not through the editor, so the modified flag, the
    // title and the repainting are seen to here.
    printTemplate.flags |= kTemplateModified;
    SendMessageA(designer.window, kMsgRefreshTitle, 0, 0);
    InvalidateRect(designer.window, nullptr, TRUE);
}

void editSelectedLink(Designer& designer) {
    TemplateEditor& editor = *designer.editor;
    PrintTemplateObject* box = editor.selectedCount() == 1 ? editor.firstSelected() : nullptr;
    if (!box || box->type != kObjectTextBox)
        return;
    // The dialog works on a copy, so cancelling leaves the box as it was, and the change reaches
    // the template only through the editor.
    PrintTemplateObject changed = *box;
    if (editTextLinkDlg(designer.window, designer.document(), changed))
        editor.updateObject(*box, changed);
}

void chooseFontOfFormats(Designer& designer) {
    TemplateEditor& editor = *designer.editor;
    ObjectFormats formats = editor.currentFormats();
    if (!chooseTextFont(designer.window, formats.style))
        return;
    // With nothing selected, the font becomes the template's default text style, which is also the
    // one pasted text is measured in.
    if (editor.selectedCount() == 0)
        designer.document().defaultTextStyle = formats.style;
    else
        editor.applyChangedFormats(IDM_FONT, formats);
}

// A format whose value a dialog asks for, on the selection or the defaults.
void askFormat(Designer& designer, int command) {
    TemplateEditor& editor = *designer.editor;
    ObjectFormats formats = editor.currentFormats();
    double points = 0;
    switch (command) {
    case IDM_FONT_FACE:
        if (!selectFontDlg(designer.window, formats.style))
            return;
        break;
    case IDM_FONT_SIZE_OTHER:
        // Sizes are stored in twips, 20 to the point, and asked for in points: 240 is shown as 12.
        // The dialog is given 3 to 127 points as its range.
        if (!askSizeValue(designer.window, "FontSizeDlg", formats.style.size / 20.0, 3, 127,
                          points))
            return;
        formats.style.size = pointsToTwips(points);
        break;
    case IDM_LINE_OTHER:
        // The division by 20.0 keeps fractions, so a hairline of 5 twips is shown as 0.25 points.
        if (!askSizeValue(designer.window, "LineThicknessDlg",
                          formats.attributes.penWidthTwips / 20.0, 0.01, 32, points))
            return;
        formats.attributes.penWidthTwips = pointsToTwips(points);
        // The pen width is kept in twips and in device pixels, and both must change together: 60
        // twips, or 3 points, are 4 pixels at 96 to the inch.
        formats.attributes.penWidth = static_cast<int16_t>(
            twipsToDevice(formats.attributes.penWidthTwips, designer.document().pixelsPerInchX));
        break;
    case IDM_CELL_LINES:
        if (!gridLinesDlg(designer.window, formats.attributes))
            return;
        break;
    case IDM_LINE_COLOR:
        if (!chooseObjectColour(designer.window, designer.document(), formats.attributes.lineColor))
            return;
        break;
    case IDM_FILL_COLOR:
        if (!chooseObjectColour(designer.window, designer.document(), formats.attributes.fillColor))
            return;
        break;
    default:
        return;
    }
    // Reached only with an accepted value, as a cancelled dialog returns above. The formats hold
    // everything, so the command goes along to name the one that was asked for.
    editor.applyChangedFormats(command, formats);
}

// A cancelled dialog still counts as handled, because the result only tells whether the command
// was known.
bool dialogCommand(Designer& designer, int command) {
    PrintTemplate& printTemplate = designer.document();
    switch (command) {
    case IDM_NEW_PAGE:
        // The new page goes in right after the current one and becomes current itself: from page 0
        // it is added at index 1, and nothing moves if the dialog is cancelled.
        if (addTemplatePage(designer.window, printTemplate, printTemplate.currentPage + 1)) {
            printTemplate.currentPage += 1;
            showChangedPages(designer);
        }
        return true;
    case IDM_PAGES: {
        const bool changed = templatePagesDlg(designer.window, printTemplate);
        // Without a change the editor need not be told, but the window is still set to the
        // template's current page.
        if (changed)
            showChangedPages(designer);
        else
            setCurrentDesignerPage(designer, printTemplate.currentPage);
        return true;
    }
    case IDM_EDIT_PAGE:
        editCurrentPage(designer);
        return true;
    case IDM_EDIT_OBJECT:
        editSelectedObject(designer);
        return true;
    case IDM_LINK:
        editSelectedLink(designer);
        return true;
    case IDM_TEMPLATE_INFORMATION:
        runTemplateInfoDialog(designer.window, printTemplate);
        return true;
    case IDM_FONT:
        chooseFontOfFormats(designer);
        return true;
    case IDM_FONT_FACE:
    case IDM_FONT_SIZE_OTHER:
    case IDM_LINE_OTHER:
    case IDM_CELL_LINES:
    case IDM_LINE_COLOR:
    case IDM_FILL_COLOR:
        askFormat(designer, command);
        return true;
    case IDM_PRINT:
        printWithSheet(designer, nullptr);
        return true;
    case IDM_PRINT_PREVIEW:
        previewWithSheet(designer);
        return true;
    default:
        return false;
    }
}

// MF_BYCOMMAND searches the submenus as well, so the menu bar's handle is enough, and an id the
// menu does not have is passed over.
void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void check(HMENU menu, int id, bool on) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The size commands are numbered in the order of this table, so the two must change together: 240
// twips, 12 points, stands at index 4 and gives IDM_FONT_SIZE_FIRST + 4. A size not in the table,
// such as 220, gives 0, which updateDesignerMenus shows as the "other" item.
int fontSizeCommand(int16_t size) {
    constexpr int16_t kSizes[] = {120, 160, 180, 200, 240, 280, 320, 400, 480, 560};
    for (int i = 0; i < 10; ++i) {
        if (kSizes[i] == size)
            return IDM_FONT_SIZE_FIRST + i;
    }
    return 0;
}

// Widths are in twips, 20 to the point, and only exact matches count: 40 is the 2-point command,
// while 30, a point and a half, gives 0 and so checks the "other" item.
int lineWidthCommand(int16_t twips) {
    switch (twips) {
    case 5:
        return IDM_LINE_HAIRLINE;
    case 20:
        return IDM_LINE_1_POINT;
    case 40:
        return IDM_LINE_2_POINT;
    case 60:
        return IDM_LINE_3_POINT;
    case 80:
        return IDM_LINE_4_POINT;
    case 160:
        return IDM_LINE_8_POINT;
    default:
        return 0;
    }
}

// Text Properties on the selected text objects, or on the defaults.
void editDesignerTextProperties(Designer& designer) {
    // The dialog gets a local copy of the style, so cancelling changes neither the objects nor the
    // defaults.
    TextStyle style = designer.editor->currentFormats().style;
    if (editTextProperties(designer.window, style))
        designer.editor->applyTextProperties(style);
}

} // namespace

DesignerSettings& designerSettings() {
    // Made at the first call and shared by all designer windows, so a tool chosen in one is the
    // current tool in the others.
    static DesignerSettings settings;
    return settings;
}

void selectDesignerTool(int command) {
    // The command's distance from IDM_TOOL_CURSOR indexes kToolTypes, so the tool commands must be
    // consecutive and in the table's order; this test keeps the index inside it.
    if (command < IDM_TOOL_CURSOR || command > IDM_TOOL_POLYGON)
        return;
    DesignerSettings& settings = designerSettings();
    settings.currentTool = {kToolTypes[command - IDM_TOOL_CURSOR], command};
    // A bar whose window no longer exists is skipped, and the tool is chosen all the same.
    if (settings.bar && IsWindow(settings.bar))
        SendMessageA(settings.bar, WM_USER + 1, static_cast<WPARAM>(command), 1);
}

// Both questions come before the object is made, so cancelling one returns null and leaves nothing
// half finished on the page. The polygon's sides and angle are kept in the shared settings and so
// are there for the next polygon.
PrintTemplateObject* createDesignerObject(Designer& designer, int16_t type, DevicePoint first,
                                          DevicePoint second, bool square) {
    DesignerSettings& settings = designerSettings();
    if (type == kObjectPolygon &&
        !polygonInfoDialog(designer.window, settings.polygonSides, settings.polygonAngle))
        return nullptr;
    PictureRecord picture;
    if (type == kObjectBitmap && !chooseBitmapFile(designer.window, picture))
        return nullptr;
    PrintTemplateObject* created = designer.editor->createObject(
        type, first, second, square, settings.polygonSides, settings.polygonAngle);
    if (!created)
        showMessage("Can't add object");
    else if (type == kObjectBitmap)
        created->editExtras().picture = std::move(picture);
    invalidateDesignerDamage(designer);
    return created;
}

// Closes the editor without storing its text; endInPlaceEdit is the way to keep it. It may be
// called when no editor is open.
void closeInPlaceEditor(Designer& designer) {
    if (designer.inPlaceEdit) {
        // The handle is cleared before the window goes, because DestroyWindow sends messages at
        // once: an endInPlaceEdit called from one of them then finds no editor and returns.
        HWND edit = std::exchange(designer.inPlaceEdit, nullptr);
        DestroyWindow(edit);
    }
    // Deleted only after the control is gone, as the control draws with this font but does not own
    // it.
    if (designer.inPlaceFont)
        DeleteObject(std::exchange(designer.inPlaceFont, nullptr));
    designer.edited = nullptr;
}

void endInPlaceEdit(Designer& designer) {
    if (!designer.inPlaceEdit)
        return;
    const int length = GetWindowTextLengthA(designer.inPlaceEdit);
    // One character more than the text, for the zero GetWindowTextA writes at the end; the resize
    // below takes it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(designer.inPlaceEdit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    // Kept aside because closeInPlaceEditor clears the field, and the text is stored only after
    // the editor is closed.
    PrintTemplateObject* edited = designer.edited;
    closeInPlaceEditor(designer);
    if (edited)
        designer.editor->setObjectText(*edited, text);
    invalidateDesignerDamage(designer);
}

void beginInPlaceEdit(Designer& designer, PrintTemplateObject& object) {
    // There is one editor to a designer, so an edit still open is stored and closed first.
    endInPlaceEdit(designer);
    const PrintTemplate& printTemplate = designer.document();
    const DevicePoints& d = object.device;
    // An object may have been drawn from any corner, so the smaller coordinates are sorted to the
    // left and top, as the window needs them.
    RECT rect{std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2),
              std::max(d.y1, d.y2)};
    // The field lies inside the frame so as not to cover its line: a pen 4 pixels wide moves each
    // side in by 4 / 2 + 1 = 3.
    if (object.attributes.flags & kAttributeFramed)
        InflateRect(&rect, -(object.attributes.penWidth / 2 + 1),
                    -(object.attributes.penWidth / 2 + 1));
    // From page to window coordinates: with the view scrolled by 300, x 350 becomes 50.
    OffsetRect(&rect, -designer.scrollX, -designer.scrollY);
    const PrintObjectExtras& extras = object.extras();
    DWORD align = ES_LEFT;
    if (extras.textStyle.justification == kJustifyRight)
        align = ES_RIGHT;
    else if (extras.textStyle.justification == kJustifyCentre)
        align = ES_CENTER;
    // Created hidden and shown once its font and limit are set. It is at least 40 by 16 pixels, so
    // that a tiny object can still be typed in, and for a child window the menu argument carries
    // the control's id.
    HWND edit = CreateWindowExA(0, "EDIT", extras.text.value_or("").c_str(),
                                WS_CHILD | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL | align,
                                rect.left, rect.top, std::max<int>(rect.right - rect.left, 40),
                                std::max<int>(rect.bottom - rect.top, 16), designer.window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInPlaceEditId)),
                                programContext().instance, nullptr);
    // Nothing has been recorded in the designer yet, so there is nothing to undo.
    if (!edit) {
        showMessage("Couldn't create edit box");
        return;
    }
    LOGFONTA font{};
    // At 96 pixels to the inch a 12-point text, 240 twips, gets a height of -16; the sign again
    // asks for the character height.
    font.lfHeight = -twipsToDevice(extras.textStyle.size, printTemplate.pixelsPerInchY);
    font.lfWeight = (extras.textStyle.styleBits & kStyleBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (extras.textStyle.styleBits & kStyleItalic) ? TRUE : FALSE;
    lstrcpynA(font.lfFaceName, extras.textStyle.faceName, LF_FACESIZE);
    // The designer keeps the font for as long as the control uses it, and closeInPlaceEditor
    // deletes it.
    designer.inPlaceFont = CreateFontIndirectA(&font);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(designer.inPlaceFont), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, kInPlaceEditLimit, 0);
    // The fields are set before the focus moves, since SetFocus sends its messages before it
    // returns and their handlers may look at them.
    designer.inPlaceEdit = edit;
    // Only the address is kept, so the object must stay where it is until the edit ends.
    designer.edited = &object;
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
}

// False when no file name was chosen as well as when the writing failed; only true means that the
// template is on disk.
bool saveDesignerTemplate(Designer& designer, bool askName) {
    PrintTemplate& printTemplate = designer.document();
    std::string path = printTemplate.path;
    // Plain Save asks as well when the template is untitled or has no path to go to.
    if (askName || (printTemplate.flags & kTemplateUntitled) || path.empty()) {
        const std::string directory = shellDirectories().source;
        const FileNameAnswer answer =
            askFileNameToSave({.owner = designer.window,
                               .filter = "Print Templates (*.prt)\0*.prt\0All Files (*.*)\0*.*\0",
                               .caption = "Save Print Template As",
                               .defaultExtension = "prt",
                               .initialDirectory = directory.c_str(),
                               .flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY},
                              printTemplate.name);
        if (!answer.chosen) {
            // Without an error code, no name simply means that the user gave up, and nothing is
            // said.
            if (answer.error)
                showMessage("Can't get save file name (error %ld)",
                            static_cast<long>(answer.error));
            return false;
        }
        path = answer.path;
    }
    if (!savePrintTemplateFile(printTemplate, path))
        return false;
    SendMessageA(designer.window, kMsgRefreshTitle, 0, 0); // the name may be new
    return true;
}

int printTemplateCommand(HWND window, int command) {
    Designer* designer = designerOfWindow(window);
    if (!designer)
        return 0;
    // Must come before the edit is ended below: the control notifies the window at each keystroke,
    // and the first one would otherwise close it.
    if (command == kInPlaceEditId)
        return 1; // its text is taken when the edit ends
    // A command the focused editor takes ends here, so the edit stays open and the selected
    // objects are not touched.
    if (forwardToEditor(*designer, command))
        return 1;
    // The typed text goes into the template before the command runs, so Save writes it and the
    // commands on objects work on it. An unknown command ends the edit too.
    endInPlaceEdit(*designer);
    bool handled = true;
    switch (command) {
    case IDM_SAVE:
        saveDesignerTemplate(*designer, false);
        break;
    case IDM_SAVE_AS:
        saveDesignerTemplate(*designer, true);
        break;
    case IDM_TEXT_PROPERTIES:
        editDesignerTextProperties(*designer);
        break;
    case IDM_SNAP_TO_GRID:
        designerSettings().snapToGrid = !designerSettings().snapToGrid;
        break;
    case IDM_SHOW_RULERS:
        designerSettings().showRuler = !designerSettings().showRuler;
        break; // the ruler follows the switch as the damage is shown

    case IDM_HELP:
        showHelpContext(kDesignerHelpContext);
        break;
    default:
        // Tools and formats are recognised first, then each group is asked in turn; the || stops
        // at the first that knows the command, so no two carry it out.
        if (command >= IDM_TOOL_CURSOR && command <= IDM_TOOL_POLYGON)
            selectDesignerTool(command);
        else if (TemplateEditor::isFormatCommand(command))
            designer->editor->applyFormatCommand(command);
        else
            handled = editCommand(*designer, command) || pageCommand(*designer, command) ||
                      dialogCommand(*designer, command);
        break;
    }
    // Whatever the command changed is shown from this one place, so the handlers above need not do
    // it themselves.
    invalidateDesignerDamage(*designer);
    return handled ? 1 : 0;
}

void updateDesignerMenus(Designer& designer, HMENU menu) {
    TemplateEditor& editor = *designer.editor;
    const std::size_t selected = editor.selectedCount();
    const bool editing = editorHasFocus(designer);
    enable(menu, IDM_SAVE, true);
    enable(menu, IDM_SAVE_AS, true);
    // While the in-place editor has the focus these commands go to it, so they are offered
    // whatever is selected among the objects.
    enable(menu, IDM_UNDO, editing || editor.canUndo());
    for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR})
        enable(menu, id, editing || selected > 0);
    // The formats pasteObjects looks for; asking whether they are there does not need the
    // clipboard to be open.
    enable(menu, IDM_PASTE,
           editing || IsClipboardFormatAvailable(objectFormat()) || clipboardHasPicture() ||
               IsClipboardFormatAvailable(CF_METAFILEPICT) || IsClipboardFormatAvailable(CF_TEXT));
    enable(menu, IDM_SELECT_ALL, true);
    for (int id : {IDM_DUPLICATE, IDM_PASTE_FORMATS, IDM_BRING_TO_FRONT, IDM_SEND_TO_BACK})
        enable(menu, id, selected > 0);
    enable(menu, IDM_COPY_FORMATS, selected == 1);
    enable(menu, IDM_EDIT_OBJECT, selected == 1);
    // The same condition as in editSelectedLink, so the item is live only when the command would
    // do something.
    const PrintTemplateObject* only = selected == 1 ? editor.firstSelected() : nullptr;
    enable(menu, IDM_LINK, only && only->type == kObjectTextBox);
    for (int id : {IDM_NEW_PAGE, IDM_PAGES, IDM_EDIT_PAGE, IDM_FONT, IDM_PRINT, IDM_PRINT_PREVIEW,
                   IDM_TEMPLATE_INFORMATION, IDM_LINE_COLOR, IDM_FILL_COLOR})
        enable(menu, id, true);
    // Every id between these two is set, so the arranging commands must stay consecutive with
    // nothing else among them. They need at least two objects.
    for (int id = IDM_ALIGN_LEFT_SIDES; id <= IDM_LARGEST_WIDTH; ++id)
        enable(menu, id, selected >= 2);
    // With a single page, next and previous would only wrap round to the same page.
    const bool severalPages = designer.document().pages.size() > 1;
    enable(menu, IDM_NEXT_PAGE, severalPages);
    enable(menu, IDM_PREVIOUS_PAGE, severalPages);
    // Like the items of a radio group: checking the current tool also clears the mark of the one
    // before it.
    for (int id = IDM_TOOL_CURSOR; id <= IDM_TOOL_POLYGON; ++id)
        check(menu, id, id == designerSettings().currentTool.command);
    check(menu, IDM_SNAP_TO_GRID, designerSettings().snapToGrid);
    check(menu, IDM_SHOW_RULERS, designerSettings().showRuler);
    const ObjectFormats formats = editor.currentFormats();
    const uint16_t bits = formats.style.styleBits;
    // Plain means that none of these three bits is set; any other style bit does not count.
    check(menu, IDM_PLAIN, (bits & (kStyleBold | kStyleItalic | kStyleUnderline)) == 0);
    check(menu, IDM_BOLD, (bits & kStyleBold) != 0);
    check(menu, IDM_ITALIC, (bits & kStyleItalic) != 0);
    check(menu, IDM_UNDERLINE, (bits & kStyleUnderline) != 0);
    const int16_t justification = formats.style.justification;
    // Values below kJustifyLeft count as left too, so a style without a proper justification still
    // has one item checked.
    check(menu, IDM_ALIGN_LEFT, justification <= kJustifyLeft);
    check(menu, IDM_ALIGN_RIGHT, justification == kJustifyRight);
    check(menu, IDM_ALIGN_CENTER, justification == kJustifyCentre);
    check(menu, IDM_JUSTIFY, justification == kJustifyFull);
    // One of the ten sizes or the "other" item is checked, not both: 240 twips checks the fifth
    // size, 220 the "other" item.
    const int sizeCommand = fontSizeCommand(formats.style.size);
    for (int i = 0; i < 10; ++i)
        check(menu, IDM_FONT_SIZE_FIRST + i, IDM_FONT_SIZE_FIRST + i == sizeCommand);
    check(menu, IDM_FONT_SIZE_OTHER, sizeCommand == 0);
    // Works as the sizes do: an exact width checks its own item, and 0 matches none of them and
    // leaves the mark to the "other" item.
    const int lineCommand = lineWidthCommand(formats.attributes.penWidthTwips);
    for (int id : {IDM_LINE_HAIRLINE, IDM_LINE_1_POINT, IDM_LINE_2_POINT, IDM_LINE_3_POINT,
                   IDM_LINE_4_POINT, IDM_LINE_8_POINT})
        check(menu, id, id == lineCommand);
    check(menu, IDM_LINE_OTHER, lineCommand == 0);
    check(menu, IDM_FRAMED, (formats.attributes.flags & kAttributeFramed) != 0);
    check(menu, IDM_FILLED, (formats.attributes.flags & kAttributeFilled) != 0);
    check(menu, IDM_RULED, (formats.attributes.flags & kAttributeRuled) != 0);
}
