/*
 * Builds modal property sheets from page objects. Each page fills in a system description whose
 * lParam points back to the object, and run copies these descriptions into one array for
 * PropertySheetA. When the system creates a page window, propertyPageProc takes the object from
 * the description and stores it in DWLP_USER. Later commands and notifications find it there and
 * go to its virtual methods.
 */
#include "core/ui/property_sheet.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"

namespace {

constexpr int kNoPageHelp = -1;

PropertyPage* pageOf(HWND page) {
    return reinterpret_cast<PropertyPage*>(GetWindowLongPtrA(page, DWLP_USER));
}

} // namespace

PropertyPage::PropertyPage(const char* title, const char* templateName, int helpContext,
                           DWORD extraFlags)
    : helpContext_(helpContext), title_(title ? title : ""), templateName_(templateName) {
    // The system steps through the array of descriptions by this size.
    page_.dwSize = sizeof page_;
    page_.dwFlags = extraFlags;
    if (title)
        page_.dwFlags |= PSP_USETITLE;
    if (helpContext != kNoPageHelp)
        page_.dwFlags |= PSP_HASHELP;
    // Read at construction, so the program context must be installed before a page is made.
    page_.hInstance = programContext().instance;
    // Template, title and lParam point into this object, so it must stay in place and alive while
    // the sheet runs.
    page_.pszTemplate = templateName_.c_str();
    page_.pszTitle = title_.c_str();
    page_.pfnDlgProc = propertyPageProc;
    page_.lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR PropertyPage::onCommand(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

BOOL PropertyPage::onInitDialog(HWND) {
    return TRUE;
}

INT_PTR PropertyPage::onHelp(HWND) {
    if (helpContext_ != kNoPageHelp)
        showHelpContext(static_cast<DWORD>(helpContext_));
    return TRUE;
}

INT_PTR CALLBACK PropertyPage::propertyPageProc(HWND page, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* object = reinterpret_cast<PropertyPage*>(
            reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
        if (!object)
            return TRUE;
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
        object->onInitDialog(page);
        // TRUE lets the system set the focus, whatever onInitDialog returned.
        return TRUE;
    }
    PropertyPage* object = pageOf(page);
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when DWLP_USER is still zero.
    if (!object)
        return 0;
    if (message == WM_COMMAND)
        return object->onCommand(page, message, wParam, lParam);
    // Only WM_NOTIFY carries an NMHDR in lParam, so other messages must leave before the cast.
    if (message != WM_NOTIFY)
        return 0;
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case PSN_HELP:
        return object->onHelp(page);
    case PSN_KILLACTIVE:
        return object->onKillActive(page);
    case PSN_SETACTIVE:
        return object->onSetActive(page);
    default:
        return 0;
    }
}

PropertySheet::PropertySheet(HWND parent, std::string caption)
    : parent_(parent), caption_(std::move(caption)) {}

void PropertySheet::addPage(std::unique_ptr<PropertyPage> page) {
    // The order of adding is the order of the tabs. The page must not be null, since run
    // dereferences it.
    pages_.push_back(std::move(page));
}

INT_PTR PropertySheet::run() {
    std::vector<PROPSHEETPAGEA> descriptions;
    descriptions.reserve(pages_.size());
    for (const auto& page : pages_)
        descriptions.push_back(page->pageStruct());
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes the system read ppsp as an array of descriptions rather than page
    // handles.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    header.hwndParent = parent_;
    header.hInstance = programContext().instance;
    header.pszCaption = caption_.c_str();
    header.nPages = static_cast<UINT>(descriptions.size());
    header.ppsp = descriptions.data();
    header.nStartPage = 0;
    return PropertySheetA(&header);
}
