/*
 * Moves a list box's selection to the next line whose item name begins with the text typed so far,
 * keeping that text in the caller's string between keystrokes.
 */
#include "items/list_type_ahead.h"

#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"
#include "valuation/item_list_lines.h"

#include <algorithm>
#include <cctype>

namespace {

// Names are compared by their first characters only, as far as a list shows
// them.
constexpr std::size_t kComparedNameLength = 32;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWith(const ItemRecord* item, const std::string& prefix) {
    if (!item)
        return false;
    std::string name = lowered(textOrEmpty(item->name).substr(0, kComparedNameLength));
    return name.compare(0, prefix.size(), prefix) == 0;
}

int findLine(const ItemListBox& listBox, int start, const std::string& prefix) {
    const int count = listBox.count();
    // Steps run from 1 to count, so the start line is tested last: with 5 lines and start 3 the
    // order is 4, 0, 1, 2, 3.
    for (int step = 1; step <= count; ++step) {
        int line = (start + step) % count;
        if (startsWith(listBox.itemData(line), prefix))
            return line;
    }
    return -1;
}

} // namespace

void listTypeAheadSearch(ItemListBox& listBox, char typed, std::string& searchText,
                         std::size_t size) {
    if (listBox.count() <= 0)
        return;
    const int start = std::max(listBox.currentLine(), 0);
    // Once the text is full the character is dropped, and the same text is searched again from the
    // next line.
    if (searchText.size() + 1 < size)
        searchText += typed;
    searchText = lowered(searchText);
    int line = findLine(listBox, start, searchText);
    if (line < 0) {
        // Typing "a" twice gives "aa"; if no name starts so, the text falls back to "a" and the
        // selection steps to the next such name.
        searchText = lowered(std::string(1, typed));
        line = findLine(listBox, start, searchText);
    }
    if (line < 0)
        return;
    listBox.select(line);
    scrollListBoxLineIntoView(listBox, line);
}
