/*
 * Hands each question on to the function that runs its dialog and returns that function's int
 * unchanged. No state is kept between questions. GetActiveWindow sees only the calling thread's
 * windows, so the owner passed on can be null.
 */
#include "items/ui/auto_item_dialogs.h"

#include "items/ui/choose_items_dialog.h"
#include "items/ui/choose_value_dialog.h"
#include "items/ui/item_reference_dialog.h"
#include "items/ui/option_value_dialog.h"

int AutoItemDialogs::chooseItems(ChooseItemsRequest& request) {
    return runChooseItemsDialog(GetActiveWindow(), request);
}

int AutoItemDialogs::selectOptionValue(const OptionValueRequest& request, std::string& value) {
    return runOptionValueDialog(GetActiveWindow(), request, value);
}

int AutoItemDialogs::pickItemReference(const ItemReferenceRequest& request, ItemRecord*& chosen) {
    return runItemReferenceDialog(GetActiveWindow(), request, chosen);
}

int AutoItemDialogs::chooseValue(const ValueRequest& request) {
    return runChooseValueDialog(GetActiveWindow(), request);
}
