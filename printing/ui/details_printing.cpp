/*
 * Prints a sheet's formatted details through a rich-edit control. hasDetails and HiddenRichEdit
 * both look for the open Details window first and fall back to the text kept in the sheet, so the
 * check and the print use the same source.
 */
#include "printing/ui/details_printing.h"

#include "core/host.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/sheet_window_state.h"
#include "filters/ui/text_editor_base.h"
#include "printing/text_file_format.h"
#include "printing/ui/rich_text_printing.h"
#include "sheet/character_sheet.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct RtfSource {
    const std::string* text;
    std::size_t position = 0;
};

// Called repeatedly by the control, which stops when 0 bytes are given. For 10000 bytes wanted
// 4096 at a time it gives 4096, 4096, 1808 and then 0.
DWORD CALLBACK readRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* source = reinterpret_cast<RtfSource*>(cookie);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0L)),
                                                    source->text->size() - source->position);
    std::memcpy(buffer, source->text->data() + source->position, count);
    source->position += count;
    *given = static_cast<LONG>(count);
    return 0;
}

// The control of the sheet's open Details window; null when it is closed.
HWND openDetailsControl(const CharacterSheet& sheet) {
    HWND window = detailsWindowOf(sheet);
    return window && IsWindow(window) ? GetDlgItem(window, kTextEditorControlId) : nullptr;
}

} // namespace

HiddenRichEdit::HiddenRichEdit(const CharacterSheet& sheet) {
    if ((control_ = openDetailsControl(sheet)))
        return;
    control_ = CreateWindowExA(0, richEditClass(), "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300,
                               nullptr, nullptr, programContext().instance, nullptr);
    // A borrowed control belongs to the Details window and must outlive this object, so only a
    // control made here is destroyed.
    ownsControl_ = control_ != nullptr;
    if (!control_ || !sheet.detailsText)
        return;
    RtfSource source{&*sheet.detailsText};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = readRtf;
    // The stream is read before SendMessage returns, so the source can be a local variable.
    SendMessageA(control_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

HiddenRichEdit::~HiddenRichEdit() {
    if (ownsControl_)
        DestroyWindow(control_);
}

bool hasDetails(const CharacterSheet& sheet) {
    // An open window decides alone: if the user has emptied it, there is nothing to print even
    // though text is still kept.
    if (HWND control = openDetailsControl(sheet))
        return GetWindowTextLengthA(control) > 0;
    return sheet.detailsText && !sheet.detailsText->empty();
}

int printCharsheetDetails(HWND owner, const CharacterSheet& sheet) {
    if (!hasDetails(sheet)) {
        showMessageCaption(owner, "Print Details", kMessageOk | kMessageInformation,
                           "%s has no details to print.", sheet.title.c_str());
        return 0;
    }
    // Has to live until printing returns, because its destructor may destroy the control.
    HiddenRichEdit details(sheet);
    if (!details.control()) {
        showMessage("Insufficient memory.");
        return 0;
    }
    return printRichEditText(owner, details.control(), sheet.title, readTextFileFormat());
}
