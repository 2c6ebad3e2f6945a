#include "items/ui/auto_item_dialogs.h"

#include "items/ui/choose_items_dialog.h"
#include "items/ui/choose_value_dialog.h"
#include "items/ui/item_reference_dialog.h"
#include "items/ui/option_value_dialog.h"

namespace {

// Each dialog opens over the window that is active when it is asked for.
class AutoItemDialogs : public AutoItemQuestions {
  public:
    int chooseItems(ChooseItemsRequest& request) override {
        return runChooseItemsDialog(GetActiveWindow(), request);
    }
    int selectOptionValue(const OptionValueRequest& request, std::string& value) override {
        return runOptionValueDialog(GetActiveWindow(), request, value);
    }
    int pickItemReference(const ItemReferenceRequest& request, ItemRecord*& chosen) override {
        return runItemReferenceDialog(GetActiveWindow(), request, chosen);
    }
    int chooseValue(const ValueRequest& request) override {
        return runChooseValueDialog(GetActiveWindow(), request);
    }
};

} // namespace

void installAutoItemDialogs() {
    static AutoItemDialogs dialogs;
    setAutoItemQuestions(&dialogs);
}
