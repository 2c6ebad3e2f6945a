/*
 * Moves flags and texts between an item and the controls of its property pages. Tables pair each
 * control id with a flag or a text field, and the table pages walk their table to show the values
 * on activation and store them on leaving. The static helpers do the work for a single control,
 * and pages outside the tables can use them too.
 */
#include "datasheets/ui/item_property_pages.h"

#include <iterator>

namespace {

// Each row gives the check box id, the flag word it belongs to and the bit. The word number must
// match the flag, since the same bit can exist in both words.
constexpr FlagCheckBox kItemFlags[] = {
    {117, 1, kItemAutoAdded},        {118, 1, kItemExcluded},     {120, 1, kItemGeneric},
    {123, 1, kItemUseDefault},       {142, 2, kItem2DefBaseable}, {143, 2, kItem2DefBased},
    {127, 1, kItemAddAsList},        {130, 1, kItemKeepCost},     {132, 1, kItemUniqueVar},
    {137, 2, kItem2NoAutoDup},       {138, 2, kItem2DeleteAuto},  {144, 2, kItem2NoViolation},
    {145, 2, kItem2DupExpected},     {147, 2, kItem2See},         {153, 2, kItem2CheckOnInsert},
    {159, 2, kItem2NoCheckOnInsert}, {155, 2, kItem2NoAdj},       {156, 2, kItem2NoPrereq},
    {160, 2, kItem2DisallowSat},
};

constexpr FlagCheckBox kSublistFlags[] = {
    {128, 1, kItemAutoChargeCost}, {129, 1, kItemDontMarkAuto}, {131, 2, kItem2AddWholeList},
    {133, 1, kItemInheritOpts},    {134, 1, kItemSetListCost},  {135, 1, kItemChildCostsSeparate},
};

constexpr TextFieldEdit kExpressionEdits[] = {
    {106, &ItemRecord::costFormula},        {107, &ItemExtras::checkExp},
    {124, &ItemExtras::checkMsg},           {108, &ItemExtras::defaultText},
    {109, &ItemExtras::defaultCostFormula}, {122, &ItemExtras::totalCostFormula},
};

constexpr TextFieldEdit kAutomationEdits[] = {
    {154, &ItemExtras::script},
};

// Returns a reference so that callers can change the word in place. A number other than 1 selects
// flags2.
uint32_t& flagWord(ItemRecord& item, int word) {
    return word == 1 ? item.flags : item.flags2;
}

} // namespace

INT_PTR ItemPropertyPage::stayOnPage(HWND page) {
    // A dialog procedure hands its real answer over in DWLP_MSGRESULT; the returned TRUE only says
    // that the message was handled.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

std::string ItemPropertyPage::controlText(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    // GetWindowTextA also writes a terminator, so the buffer is one longer than the text and is
    // cut back afterwards.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return text;
}

void ItemPropertyPage::storeText(HWND page, int id, ItemText& field) {
    std::string text = controlText(page, id);
    if (text.empty())
        field = std::nullopt;
    else
        field = std::move(text);
}

void ItemPropertyPage::showControl(HWND page, ItemRecord& item, const FlagCheckBox& box) {
    const bool set = (flagWord(item, box.word) & box.flag) != 0;
    CheckDlgButton(page, box.control, set ? BST_CHECKED : BST_UNCHECKED);
}

void ItemPropertyPage::storeControl(HWND page, ItemRecord& item, const FlagCheckBox& box) {
    const bool checked = IsDlgButtonChecked(page, box.control) == BST_CHECKED;
    uint32_t& word = flagWord(item, box.word);
    // Only this box's bit changes, because other boxes and pages share the word: clearing 2 in 6
    // leaves 4.
    word = checked ? word | box.flag : word & ~box.flag;
}

void ItemPropertyPage::showControl(HWND page, ItemRecord& item, const TextFieldEdit& edit) {
    SetDlgItemTextA(page, edit.control, edit.field.of(item).value_or("").c_str());
}

void ItemPropertyPage::storeControl(HWND page, ItemRecord& item, const TextFieldEdit& edit) {
    storeText(page, edit.control, edit.field.editOf(item));
}

// The page keeps only a span, so its table must outlive it; the tables here are static constants.
FlagsPage::FlagsPage(ItemRecord& item)
    : ControlTablePage("Flags", "EditFlags", 238, item, kItemFlags) {}

SublistFlagsPage::SublistFlagsPage(ItemRecord& item)
    : ControlTablePage("Sublist Flags", "EditSublist", 240, item, kSublistFlags) {}

ExpressionsPage::ExpressionsPage(ItemRecord& item)
    : ControlTablePage("Expressions", "EditExpressions", 239, item, kExpressionEdits) {}

AutomationPage::AutomationPage(ItemRecord& item)
    : ControlTablePage("Automation", "EditAutomation", 241, item, kAutomationEdits) {}
