/*
 * Keeps copied options as a chain in process memory and uses the clipboard as a token telling
 * whether that chain is still current. Storing replaces both together; reading accepts the chain
 * only while the format is present and a window of this process owns the clipboard.
 */
#include "valuation/ui/option_clipboard.h"

#include "core/ui/program_context.h"
#include "sheet/option_record.h"

namespace {

std::unique_ptr<OptionRecord>& heldOptions() {
    static std::unique_ptr<OptionRecord> chain;
    return chain;
}

bool ownedByProgram() {
    DWORD process = 0;
    HWND owner = GetClipboardOwner();
    return owner && GetWindowThreadProcessId(owner, &process) && process == GetCurrentProcessId();
}

} // namespace

UINT optionClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("VornOptFormat");
    return format;
}

bool putOptionsOnClipboard(HWND owner, std::unique_ptr<OptionRecord> chain) {
    HWND frame = programContext().frameWindow;
    if (!OpenClipboard(frame ? frame : owner))
        return false;
    // This makes the window that opened the clipboard its owner, which ownedByProgram later tests,
    // so it has to precede SetClipboardData.
    EmptyClipboard();
    heldOptions() = std::move(chain);
    SetClipboardData(optionClipboardFormat(), nullptr);
    CloseClipboard();
    return true;
}

bool optionsOnClipboard() {
    return heldOptions() && IsClipboardFormatAvailable(optionClipboardFormat()) && ownedByProgram();
}

const OptionRecord* clipboardOptions() {
    return optionsOnClipboard() ? heldOptions().get() : nullptr;
}
