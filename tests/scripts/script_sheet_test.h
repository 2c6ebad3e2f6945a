#pragma once
// Scripts run on Tamsin's sheet with the Emberfall data sheets, and the
// messages they show.

#include "scripts/script_run.h"
#include "tests/items/auto_item_sheet.h"
#include "tests/scripts/script_results.h"

#include <string>
#include <vector>

class ScriptSheetTest : public AutoItemSheetTest {
  protected:
    int run(const std::string& text, ItemRecord* item = nullptr) {
        return execScript(sheet, item, "test", text, nullptr, nullptr);
    }

    // The message texts without their location lines.
    std::vector<std::string> errors() { return scriptMessageTexts(messages); }
};
