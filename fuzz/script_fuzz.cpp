// Runs the input as a script on a small sheet: one list with items and a
// sublist, the sheet's own symbols, script variables and subroutines. The
// cancel key is "pressed" after a number of polls so that endless loops
// end. Nothing may crash, overflow the stack, leak or touch freed memory.

#include "core/host.h"
#include "core/source_files.h"
#include "expr/symbol_table.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kPollsBeforeCancel = 2000;

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
    bool takeCancelKey() override { return ++polls > kPollsBeforeCancel; }
    int polls = 0;
};

std::unique_ptr<ItemRecord> makeItem(CharacterSheet& sheet, SheetListRecord* list,
                                     ItemRecord* parent, const char* name, int32_t kind) {
    auto item = std::make_unique<ItemRecord>();
    item->name = name;
    item->kind = kind;
    item->sheet = &sheet;
    item->list = list;
    item->parent = parent;
    item->levelText = std::string("1");
    return item;
}

void fillSheet(CharacterSheet& sheet) {
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    SheetListRecord& list = sheet.lists[0];
    list.sheet = &sheet;
    list.name = "Skills";
    sheet.listCount = 1;
    list.firstItem = makeItem(sheet, &list, nullptr, "Swordplay", kItemKindItem);
    ItemRecord& lore =
        *(list.firstItem->next = makeItem(sheet, &list, nullptr, "Lore", kItemKindSublist));
    lore.firstChild = makeItem(sheet, nullptr, &lore, "Herbcraft", kItemKindItem);
    lore.firstChild->next = makeItem(sheet, nullptr, &lore, "Starlore", kItemKindItem);
    lore.next = makeItem(sheet, &list, nullptr, "Juggling", kItemKindItem);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentHost silent;
    silent.polls = 0;
    const HostInstallation installedHost(&silent);
    setFileExistsCheck([](const std::string&) { return false; });
    CharacterSheet sheet;
    fillSheet(sheet);
    const std::string text(reinterpret_cast<const char*>(data), size);
    execScript(sheet, sheet.lists[0].firstItem.get(), "fuzz", text, nullptr, nullptr);
    return 0;
}
