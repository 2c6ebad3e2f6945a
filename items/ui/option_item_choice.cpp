#include "items/ui/option_item_choice.h"

#include "core/text_trim.h"

bool chooseOptionItem(HWND owner, const std::string& selection, std::string& name) {
    (void)owner;
    (void)name;
    if (selection.empty())
        return false;
    return false;
}
