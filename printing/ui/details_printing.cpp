#include "printing/ui/details_printing.h"

#include "core/messages.h"
#include "core/ui/program_context.h"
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

DWORD CALLBACK readRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* source = reinterpret_cast<RtfSource*>(cookie);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 0L)),
                                                    source->text->size() - source->position);
    std::memcpy(buffer, source->text->data() + source->position, count);
    source->position += count;
    *given = static_cast<LONG>(count);
    return 0;
}

} // namespace

HiddenRichEdit::HiddenRichEdit(const std::string& rtf) {
    control_ = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300,
                               nullptr, nullptr, programContext().instance, nullptr);
    if (!control_)
        return;
    RtfSource source{&rtf};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = readRtf;
    SendMessageA(control_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

HiddenRichEdit::~HiddenRichEdit() {
    if (control_)
        DestroyWindow(control_);
}

bool hasDetails(const CharacterSheet& sheet) {
    return sheet.detailsText && !sheet.detailsText->empty();
}

int printCharsheetDetails(HWND owner, const CharacterSheet& sheet) {
    if (!hasDetails(sheet)) {
        showMessageCaption(owner, "Print Details", kMessageOk | kMessageInformation,
                           "%s has no details to print.", sheet.title.c_str());
        return 0;
    }
    HiddenRichEdit details(*sheet.detailsText);
    if (!details.control()) {
        showMessage("Insufficient memory.");
        return 0;
    }
    return printRichEditText(owner, details.control(), sheet.title, readTextFileFormat());
}
