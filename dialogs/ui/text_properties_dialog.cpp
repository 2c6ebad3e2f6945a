/*
 * Lets the user edit the paragraph and font properties of a text style. editTextProperties copies
 * the style and runs the dialog on the copy, which replaces the caller's style only on OK. Tab
 * stops and font changes go into the copy at once, while the other fields are read and checked
 * together on OK. The tab stop combo box and the style's tab stops are kept in the same order,
 * since one index serves both. The measurement helpers and the font chooser can also be called on
 * their own.
 */
#include "dialogs/ui/text_properties_dialog.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/ui/dialog_base.h"
#include "core/ui/unique_handle.h"
#include "dialogs/text_properties.h"
#include "resources/text_properties_ids.h"

#include <commdlg.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kTextPropHelpContext = 143;
constexpr int kTextPropFieldLimit = 255;
constexpr const char* kAutoLineHeight = "Auto";

std::string textPropField(HWND dialog, int id) {
    // Starts empty, so a failed read gives an empty string. Longer text is cut to 255 characters.
    char text[kTextPropFieldLimit + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void addTextPropLine(HWND combo, const std::string& text) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class TextPropertiesDialog : public DialogBase {
  public:
    TextPropertiesDialog(HWND owner, TextStyle& working)
        : DialogBase("TextProperties", owner, kTextPropHelpContext), style_(working),
          unit_(textMeasureUnit(preferences().measure)) {}

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    HWND tabs() const { return getItem(IDC_TEXTPROP_TAB_STOPS); }
    void showTabStops();
    void enableTabButtons(bool on);
    void showTabKind(int16_t kind);
    void chooseTabStop();
    void setStop();
    void clearStop();
    void clearAllStops();
    bool confirm();

    // The caller's working copy, which must outlive the dialog. Changes here are lost unless the
    // dialog ends with 1.
    TextStyle& style_;
    // The unit in which measurements are shown and read, taken from the preferences when the
    // dialog is built.
    int unit_;
    // The kind that the next setStop gives its tab stop; it follows the radio buttons and the
    // chosen stop.
    int16_t tabKind_ = kTabLeft;
};

BOOL TextPropertiesDialog::onInitDialog() {
    HWND alignment = getItem(IDC_TEXTPROP_ALIGNMENT);
    // The order of the names is the order of the justification values: the index is set from the
    // style here and stored back as the value in confirm.
    for (StringId id : {IDS_ALIGNMENT_LEFT, IDS_ALIGNMENT_RIGHT, IDS_ALIGNMENT_CENTERED,
                        IDS_ALIGNMENT_JUSTIFIED}) {
        std::string name;
        loadStringToString(id, name);
        addTextPropLine(alignment, name);
    }
    SendMessageA(alignment, CB_SETCURSEL, static_cast<WPARAM>(style_.justification), 0);
    HWND lineHeight = getItem(IDC_TEXTPROP_LINE_HEIGHT);
    addTextPropLine(lineHeight, kAutoLineHeight);
    // A line height below 1 stands for automatic spacing and is shown as the word instead of a
    // measurement.
    setItemText(IDC_TEXTPROP_LINE_HEIGHT, style_.lineHeight >= 1
                                              ? formatTwipsMeasurement(unit_, style_.lineHeight)
                                              : kAutoLineHeight);
    setMeasurementField(window_, IDC_TEXTPROP_FIRST_INDENT, unit_, style_.firstIndent);
    setMeasurementField(window_, IDC_TEXTPROP_DEFAULT_TAB, unit_, style_.defaultTab);
    setMeasurementField(window_, IDC_TEXTPROP_LEFT_INDENT, unit_, style_.leftIndent);
    setMeasurementField(window_, IDC_TEXTPROP_COLUMN_SPACING, unit_, style_.columnSpacing);
    // A style with 0 columns is shown as 1, and the working copy is changed to match.
    if (style_.columns == 0)
        style_.columns = 1;
    setItemText(IDC_TEXTPROP_COLUMNS, std::to_string(style_.columns));
    showTabStops();
    setCheck(IDC_TEXTPROP_WRAP_TABS,
             (style_.paragraphFlags & kParagraphWrapTabs) ? BST_CHECKED : BST_UNCHECKED);
    HWND orientation = getItem(IDC_TEXTPROP_ORIENTATION);
    // Each line is a quarter turn, while the style's angle is in tenths of a degree. An angle of
    // 2700 gives index 3, the line for 270. The byte \xb0 is the degree sign in the Western
    // Windows code page.
    for (int degrees = 0; degrees < 360; degrees += 90) {
        char text[16];
        std::snprintf(text, sizeof text, "%d\xb0", degrees);
        addTextPropLine(orientation, text);
    }
    SendMessageA(orientation, CB_SETCURSEL, static_cast<WPARAM>(style_.angle / 900), 0);
    centerDialog();
    return TRUE;
}

void TextPropertiesDialog::showTabStops() {
    // Adds lines without clearing the box, so it is meant for the empty box at the start. The
    // lines must keep the order of the stops, because chooseTabStop and clearStop use a line's
    // index as the stop's index.
    for (const TabStop& stop : style_.tabStops)
        addTextPropLine(tabs(), formatTwipsMeasurement(unit_, stop.position));
    const bool any = !style_.tabStops.empty();
    if (any)
        SendMessageA(tabs(), CB_SETCURSEL, 0, 0);
    enableTabButtons(any);
    showTabKind(any ? style_.tabStops.front().kind : int16_t{kTabLeft});
}

void TextPropertiesDialog::enableTabButtons(bool on) {
    for (int id : {IDC_TEXTPROP_SET, IDC_TEXTPROP_CLEAR, IDC_TEXTPROP_CLEAR_ALL})
        EnableWindow(getItem(id), on);
}

void TextPropertiesDialog::showTabKind(int16_t kind) {
    tabKind_ = kind;
    // The radio buttons' ids must follow each other in the order of the kinds, since the kind is
    // added to the first id; onCommand subtracts it again.
    CheckRadioButton(window_, IDC_TEXTPROP_TAB_LEFT, IDC_TEXTPROP_TAB_DECIMAL,
                     IDC_TEXTPROP_TAB_LEFT + kind);
}

void TextPropertiesDialog::chooseTabStop() {
    const LRESULT at = SendMessageA(tabs(), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when no line is selected, as when the user has typed a new position.
    if (at < 0 || static_cast<std::size_t>(at) >= style_.tabStops.size())
        return;
    const TabStop& stop = style_.tabStops[static_cast<std::size_t>(at)];
    setItemText(IDC_TEXTPROP_TAB_STOPS, formatTwipsMeasurement(unit_, stop.position));
    showTabKind(stop.kind);
    // Emptying the edit field may have disabled this button, and the chosen stop has put text
    // there again.
    EnableWindow(getItem(IDC_TEXTPROP_SET), TRUE);
}

void TextPropertiesDialog::setStop() {
    int16_t position = 0;
    // On bad input getMeasurementField has already shown the message, so the stops are left as
    // they are.
    if (!getMeasurementField(window_, IDC_TEXTPROP_TAB_STOPS, unit_, position))
        return;
    const std::size_t before = style_.tabStops.size();
    const std::size_t at = setTabStop(style_, position, tabKind_);
    const std::string shown = formatTwipsMeasurement(unit_, position);
    // A changed count tells a new stop from one that was already there. Only a new stop gets a
    // line, at the index setTabStop returned; CB_INSERTSTRING puts it exactly there, without
    // sorting.
    if (style_.tabStops.size() != before) {
        SendMessageA(tabs(), CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(shown.c_str()));
        SendMessageA(tabs(), CB_SETCURSEL, at, 0);
        if (before == 0)
            enableTabButtons(true);
    }
    // Shows the position as it was understood, in the same format as the lines of the box.
    setItemText(IDC_TEXTPROP_TAB_STOPS, shown);
}

void TextPropertiesDialog::clearStop() {
    const LRESULT at = SendMessageA(tabs(), CB_GETCURSEL, 0, 0);
    if (at < 0 || static_cast<std::size_t>(at) >= style_.tabStops.size())
        return;
    // The line and the stop go by the same index, so both must be removed before any index is used
    // again.
    SendMessageA(tabs(), CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    const int next = clearTabStop(style_, static_cast<std::size_t>(at));
    setItemText(IDC_TEXTPROP_TAB_STOPS, "");
    // A negative result means that there is no stop left to select.
    if (next < 0) {
        enableTabButtons(false);
        return;
    }
    SendMessageA(tabs(), CB_SETCURSEL, static_cast<WPARAM>(next), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the radio buttons have to be brought up to date
    // here.
    showTabKind(style_.tabStops[static_cast<std::size_t>(next)].kind);
}

void TextPropertiesDialog::clearAllStops() {
    SendMessageA(tabs(), CB_RESETCONTENT, 0, 0);
    enableTabButtons(false);
    setItemText(IDC_TEXTPROP_TAB_STOPS, "");
    style_.tabStops.clear();
}

bool TextPropertiesDialog::confirm() {
    // The fields are gathered as raw text, and takeTextProperties reads them into the working
    // copy. It returns a message to show, or an empty string when it accepts them.
    TextPropertiesFields fields;
    fields.columns = textPropField(window_, IDC_TEXTPROP_COLUMNS);
    fields.columnSpacing = textPropField(window_, IDC_TEXTPROP_COLUMN_SPACING);
    fields.lineHeight = textPropField(window_, IDC_TEXTPROP_LINE_HEIGHT);
    fields.leftIndent = textPropField(window_, IDC_TEXTPROP_LEFT_INDENT);
    fields.firstIndent = textPropField(window_, IDC_TEXTPROP_FIRST_INDENT);
    fields.defaultTab = textPropField(window_, IDC_TEXTPROP_DEFAULT_TAB);
    fields.wrapTabs = getCheck(IDC_TEXTPROP_WRAP_TABS) == BST_CHECKED;
    const LRESULT justification = SendMessageA(getItem(IDC_TEXTPROP_ALIGNMENT), CB_GETCURSEL, 0, 0);
    // No selection counts as the first line.
    fields.justification = static_cast<int16_t>(justification < 0 ? 0 : justification);
    const LRESULT orientation = SendMessageA(getItem(IDC_TEXTPROP_ORIENTATION), CB_GETCURSEL, 0, 0);
    // This is the index of the line, in quarter turns and not in degrees: 2 stands for 180.
    fields.orientation = orientation < 0 ? 0 : static_cast<int>(orientation);
    const std::string refusal = takeTextProperties(fields, unit_, style_);
    if (refusal.empty())
        return true;
    // The text goes in as an argument, so a percent sign in what the user typed is not taken for a
    // format.
    showMessage("%s", refusal.c_str());
    return false;
}

BOOL TextPropertiesDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    const int notification = HIWORD(wParam);
    switch (id) {
    case IDC_TEXTPROP_TAB_STOPS:
        // Choosing a line loads that stop; typing only switches the Set button, which needs some
        // text to work on.
        if (notification == CBN_SELCHANGE)
            chooseTabStop();
        else if (notification == CBN_EDITCHANGE)
            EnableWindow(getItem(IDC_TEXTPROP_SET),
                         GetWindowTextLengthA(tabs()) > 0 ? TRUE : FALSE);
        return TRUE;
    case IDC_TEXTPROP_TAB_LEFT:
    case IDC_TEXTPROP_TAB_RIGHT:
    case IDC_TEXTPROP_TAB_CENTRED:
    case IDC_TEXTPROP_TAB_DECIMAL:
        tabKind_ = static_cast<int16_t>(id - IDC_TEXTPROP_TAB_LEFT);
        return TRUE;
    case IDC_TEXTPROP_SET:
        setStop();
        return TRUE;
    case IDC_TEXTPROP_CLEAR:
        clearStop();
        return TRUE;
    case IDC_TEXTPROP_CLEAR_ALL:
        clearAllStops();
        return TRUE;
    case IDC_TEXTPROP_FONT:
        // Changes the working copy directly, so Cancel in this dialog also drops a font chosen
        // before it.
        chooseTextFont(window_, style_);
        return TRUE;
    case IDOK:
        // A refused field leaves the dialog open for another try.
        if (confirm())
            end(1);
        return TRUE;
    case IDCANCEL:
        // Any result but 1 makes editTextProperties drop the working copy.
        end(2);
        return TRUE;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
}

// The default printer's device, for its fonts; null without a printer.
HDC defaultPrinterDc() {
    PRINTDLGA request{};
    request.lStructSize = sizeof request;
    // PD_RETURNDEFAULT shows no dialog and requires both global handles to be null on entry, which
    // the zeroed structure provides.
    request.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!PrintDlgA(&request))
        return nullptr;
    // The two memory blocks belong to the caller of PrintDlg and are freed here. The device
    // context is passed on, and chooseTextFont deletes it.
    if (request.hDevMode)
        GlobalFree(request.hDevMode);
    if (request.hDevNames)
        GlobalFree(request.hDevNames);
    return request.hDC;
}

} // namespace

int getMeasurementField(HWND dialog, int id, int defaultUnit, int16_t& twips) {
    const std::string text = textPropField(dialog, id);
    // The reading's outcome is turned into a message, and an empty one means success. The result
    // is 1 on success and 0 after the user has been told.
    const std::string refusal =
        measurementRefusal(readTwipsMeasurement(text, defaultUnit, twips), text);
    if (refusal.empty())
        return 1;
    showMessage("%s", refusal.c_str());
    return 0;
}

void setMeasurementField(HWND dialog, int id, int unit, int twips) {
    SetDlgItemTextA(dialog, id, formatTwipsMeasurement(unit, twips).c_str());
}

int editTextProperties(HWND owner, TextStyle& style) {
    TextStyle working;
    // If the copy fails, the result is 0 and the dialog is not opened. The caller's style is
    // touched only by the move after a confirmed dialog.
    if (!copyTextStyle(working, style))
        return 0;
    TextPropertiesDialog dialog(owner, working);
    if (dialog.doModal() != 1)
        return 0;
    style = std::move(working);
    return 1;
}

int chooseTextFont(HWND owner, TextStyle& style) {
    WindowDc screen(owner);
    LOGFONTA font{};
    // The size is in 1440ths of an inch and the division drops the fraction: 200 at 96 pixels per
    // inch gives 13.
    font.lfHeight = -(GetDeviceCaps(screen.get(), LOGPIXELSY) * style.size / 1440);
    font.lfWeight = (style.styleBits & kStyleBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style.styleBits & kStyleItalic) != 0;
    font.lfUnderline = (style.styleBits & kStyleUnderline) != 0;
    font.lfStrikeOut = (style.styleBits & kStyleStrikeOut) != 0;
    font.lfCharSet = style.charSet;
    font.lfPitchAndFamily = style.pitchAndFamily;
    lstrcpynA(font.lfFaceName, style.faceName, LF_FACESIZE);
    HDC printer = defaultPrinterDc();
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDC = printer;
    dialog.lpLogFont = &font;
    // The dialog counts in tenths of a point, and a point is 20 units of the style's size. A size
    // of 240 becomes 120, which is 12 points, and is doubled again on the way back.
    dialog.iPointSize = style.size / 2;
    dialog.rgbColors = style.textColor;
    // The style's font is offered as the starting choice. Printer fonts are listed only when there
    // is a printer context to take them from.
    dialog.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT |
                   (printer ? CF_BOTH : static_cast<DWORD>(CF_SCREENFONTS));
    const BOOL chosen = ChooseFontA(&dialog);
    // The dialog uses the context while it is open, so it is deleted only afterwards, whether or
    // not a font was chosen.
    if (printer)
        DeleteDC(printer);
    if (!chosen) {
        // The error is 0 when the user merely cancelled, and then no message appears.
        if (const DWORD error = CommDlgExtendedError())
            showMessage("Can't select font (error %ld)", static_cast<long>(error));
        return 0;
    }
    setFaceName(style, font.lfFaceName);
    style.size = static_cast<int16_t>(dialog.iPointSize * 2);
    // Built anew from the dialog's answer, so an effect the user switched off does not linger.
    style.styleBits = 0;
    if (font.lfItalic)
        style.styleBits |= kStyleItalic;
    if (font.lfUnderline)
        style.styleBits |= kStyleUnderline;
    if (font.lfStrikeOut)
        style.styleBits |= kStyleStrikeOut;
    // Any weight above normal counts as bold, so a semibold font of 600 sets the bit and is later
    // asked for as FW_BOLD.
    if (font.lfWeight > FW_NORMAL)
        style.styleBits |= kStyleBold;
    style.pitchAndFamily = font.lfPitchAndFamily;
    style.charSet = font.lfCharSet;
    style.textColor = dialog.rgbColors;
    return 1;
}
