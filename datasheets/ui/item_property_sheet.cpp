/*
 * Runs the property sheet on a copy of an item and hands the copy back only when the sheet is
 * accepted. The pages all hold references to that one copy, so it must stay in place while the
 * sheet runs.
 */
#include "datasheets/ui/item_property_sheet.h"

#include "core/ui/property_sheet.h"
#include "datasheets/ui/automatic_items_page.h"
#include "datasheets/ui/item_property_pages.h"
#include "datasheets/ui/options_page.h"
#include "datasheets/ui/requirements_page.h"
#include "itemtree/item_copy.h"

std::unique_ptr<ItemRecord> runItemPropertySheet(HWND parent, const ItemRecord& item,
                                                 bool dataSheetMode,
                                                 RequirementEditorContext requirements) {
    std::unique_ptr<ItemRecord> copy = copyItem(item, item.name, {});
    if (!copy)
        return nullptr;
    // The bindings belong to the original's sheet.
    copy->valueVariable = nullptr;
    copy->costVariable = nullptr;

    // Both pointers are taken out here because the requirements page receives the context by move,
    // while later pages still need them.
    CharacterSheet* characterSheet = requirements.sheet;
    GameSystemRecord* gameSystem = requirements.gameSystem;
    PropertySheet sheet(parent, "Edit Properties: " + copy->name.value_or(""));
    sheet.addPage(std::make_unique<BasicPage>(*copy, dataSheetMode));
    sheet.addPage(std::make_unique<FlagsPage>(*copy));
    sheet.addPage(std::make_unique<SublistFlagsPage>(*copy));
    sheet.addPage(std::make_unique<ExpressionsPage>(*copy));
    sheet.addPage(std::make_unique<RequirementsPage>(*copy, std::move(requirements)));
    sheet.addPage(std::make_unique<AdjustmentsPage>(*copy));
    sheet.addPage(std::make_unique<OptionsPage>(*copy, characterSheet));
    sheet.addPage(std::make_unique<CategoriesPage>(*copy));
    sheet.addPage(std::make_unique<AutomaticItemsPage>(*copy, gameSystem));
    sheet.addPage(std::make_unique<AutomationPage>(*copy));
    // On a result of zero or less the copy is destroyed with whatever the pages stored in it, and
    // the original item is untouched.
    if (sheet.run() <= 0)
        return nullptr;
    return copy;
}
