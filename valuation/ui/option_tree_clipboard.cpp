/*
 * Carries a copied option tree node within the running program: putOptionTreeNodeOnClipboard keeps
 * it in a static pointer and puts only an empty format entry on the clipboard, and
 * clipboardOptionTreeNode gives it out while that entry is still the program's own.
 */
#include "valuation/ui/option_tree_clipboard.h"

#include "core/ui/program_context.h"
#include "sheet/option_record.h"

namespace {

std::unique_ptr<OptionTreeNode>& heldNode() {
    static std::unique_ptr<OptionTreeNode> node;
    return node;
}

bool ownedByProgram() {
    DWORD process = 0;
    HWND owner = GetClipboardOwner();
    return owner && GetWindowThreadProcessId(owner, &process) && process == GetCurrentProcessId();
}

} // namespace

UINT optionTreeClipboardFormat() {
    static const UINT format = RegisterClipboardFormatA("VornOptListFormat");
    return format;
}

bool putOptionTreeNodeOnClipboard(HWND owner, std::unique_ptr<OptionTreeNode> node) {
    HWND frame = programContext().frameWindow;
    if (!OpenClipboard(frame ? frame : owner))
        return false;
    // Makes the window that opened the clipboard its owner, which ownedByProgram later checks by
    // process.
    EmptyClipboard();
    heldNode() = std::move(node);
    SetClipboardData(optionTreeClipboardFormat(), nullptr);
    CloseClipboard();
    return true;
}

const OptionTreeNode* clipboardOptionTreeNode() {
    if (!heldNode() || !IsClipboardFormatAvailable(optionTreeClipboardFormat()) ||
        !ownedByProgram())
        return nullptr;
    return heldNode().get();
}
