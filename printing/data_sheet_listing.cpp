/*
 * Turns a data sheet into plain text, one line for each item, and carries page settings between
 * PageFormat and the DataSheetPageFormat of the data sheet. dataSheetListingText writes the head
 * lines, then walks the item tree with a stack of its own and has dataSheetListingLine describe
 * each record. The helpers append to a string owned by their caller, and nothing is kept between
 * calls. The two page format functions mirror each other field by field, so a setting added to one
 * needs its counterpart in the other.
 */
#include "printing/data_sheet_listing.h"

#include "core/number_text.h"
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_format.h"
#include "sheet/item_record.h"

#include <vector>

namespace {

// The separator comes before the label because the item's name already starts the line, as in
// "Rope; Category: Gear". An empty value leaves no trace, so callers pass each field without
// testing it.
void appendField(std::string& line, const char* label, const std::string& value) {
    if (value.empty())
        return;
    line += "; ";
    line += label;
    line += ": ";
    line += value;
}

// Two options, the first with an alias, give "; Options: A: 1 (x), B: 2". An item without options
// adds nothing, not even the label.
void appendOptions(std::string& line, const OptionRecord* option) {
    if (!option)
        return;
    line += "; Options: ";
    for (bool first = true; option; option = option->next.get(), first = false) {
        if (!first)
            line += ", ";
        line += textOrEmpty(option->name);
        line += ": ";
        line += textOrEmpty(option->value);
        if (hasText(option->alias))
            line += " (" + textOrEmpty(option->alias) + ")";
    }
}

void appendHeadLine(std::string& text, const char* label, const std::string& value) {
    text += label;
    text += ": ";
    text += value;
    text += "\r\n";
}

} // namespace

// The depth becomes leading tabs. A sublist's line ends after its name, so none of its other
// fields are listed.
std::string dataSheetListingLine(const ItemRecord& item, std::size_t depth) {
    std::string line(depth, '\t');
    line += textOrEmpty(item.name);
    if (item.isSublist())
        return line + "\r\n";
    appendField(line, "Category", textOrEmpty(item.category));
    appendField(line, "Class", textOrEmpty(item.extras().className));
    appendField(line, "Format", textOrEmpty(item.extras().format));
    appendField(line, "Selection Format", textOrEmpty(item.extras().shortFormat));
    appendField(line, "Variable Name", textOrEmpty(item.varName));
    // Most items of a data sheet cost by a formula, their fixed cost being 0.
    appendField(line, "Cost Expression", textOrEmpty(item.costFormula));
    appendField(line, "Check Expression", textOrEmpty(item.extras().checkExp));
    appendField(line, "Default Value", textOrEmpty(item.extras().defaultText));
    appendField(line, "Default Formula", textOrEmpty(item.extras().defaultCostFormula));
    appendField(line, "Total Cost Formula", textOrEmpty(item.extras().totalCostFormula));
    // Zero costs are left out. The total appears only when it adds something: cost 5 and total 5
    // list the cost alone, cost 5 and total 8 list both.
    if (item.cost != 0.0)
        appendField(line, "Cost", formatNumber(item.cost));
    if (item.totalCost != 0.0 && item.totalCost != item.cost)
        appendField(line, "Total Cost", formatNumber(item.totalCost));
    appendField(line, "Adjustments", textOrEmpty(item.extras().adjustments));
    appendField(line, "Requirements", textOrEmpty(item.requirement));
    appendField(line, "Automatic Items", textOrEmpty(item.extras().autoItems));
    appendOptions(line, item.extras().options.get());
    return line + "\r\n";
}

std::string dataSheetListingText(const DataSheetDocument& document) {
    const CharacterSheet& record = document.record;
    std::string text;
    appendHeadLine(text, "Datasheet", document.fileTitle);
    appendHeadLine(text, "Title", record.title);
    appendHeadLine(text, "Copyright", textOrEmpty(record.copyright));
    appendHeadLine(text, "Game System", record.gameSystemName);
    if (!record.helpFile.empty())
        appendHeadLine(text, "Help File", record.helpFile);
    // The next record at each level above the current one.
    std::vector<const ItemRecord*> resume;
    // The size of resume is the depth of the current item. For a sublist A holding B and followed
    // by C, A is written at depth 0 and C is pushed; B is written at depth 1; B has no next, so C
    // is popped and written at depth 0.
    for (const ItemRecord* item = document.topLevel.get(); item;) {
        text += dataSheetListingLine(*item, resume.size());
        if (item->isSublist() && item->firstChild) {
            // Pushed even when null, as for the last sublist of its level, because the stack's
            // size has to count that level too.
            resume.push_back(item->next.get());
            item = item->firstChild.get();
        } else {
            item = item->next.get();
        }
        // A loop, since several levels can end at once: null entries are popped until a record
        // turns up. When the stack runs out with no record, the walk is over.
        while (!item && !resume.empty()) {
            item = resume.back();
            resume.pop_back();
        }
    }
    return text;
}

PageFormat pageFormatOfDataSheet(const DataSheetPageFormat& format) {
    PageFormat page;
    page.leftMargin = format.left;
    page.rightMargin = format.right;
    page.topMargin = format.top;
    page.bottomMargin = format.bottom;
    page.tabWidth = format.tabWidth;
    TextStyle& style = page.style;
    // The format holds these bits as a signed number. The cast keeps the pattern, and the opposite
    // cast in storeDataSheetPageFormat gives the same number back.
    style.styleBits = static_cast<uint16_t>(format.charStyle);
    setFaceName(style, format.faceName.c_str());
    style.size = format.pointSize;
    style.pitchAndFamily = format.pitch;
    style.charSet = format.charSet;
    style.textColor = format.textColor;
    // firstIndent is paired with leftIndent here and in storeDataSheetPageFormat. Changing the
    // pairing in one place only would alter the indent on each round trip.
    style.leftIndent = format.firstIndent;
    style.lineHeight = format.lineHeight;
    style.justification = format.justification;
    style.defaultTab = format.defaultTab;
    style.columns = format.columns;
    style.columnSpacing = format.columnSpacing;
    for (const auto& [position, kind] : format.tabs)
        style.tabStops.push_back({position, kind});
    return page;
}

// Writes into an existing format and replaces each value that pageFormatOfDataSheet reads.
void storeDataSheetPageFormat(const PageFormat& page, DataSheetPageFormat& format) {
    format.left = page.leftMargin;
    format.right = page.rightMargin;
    format.top = page.topMargin;
    format.bottom = page.bottomMargin;
    // Narrowed to 16 bits, so a tab width above 32767 would not come back unchanged.
    format.tabWidth = static_cast<int16_t>(page.tabWidth);
    const TextStyle& style = page.style;
    format.charStyle = static_cast<int16_t>(style.styleBits);
    format.faceName = style.faceName;
    format.pointSize = style.size;
    format.pitch = style.pitchAndFamily;
    format.charSet = style.charSet;
    format.textColor = style.textColor;
    format.firstIndent = style.leftIndent;
    format.lineHeight = style.lineHeight;
    format.justification = style.justification;
    format.defaultTab = style.defaultTab;
    format.columns = style.columns;
    format.columnSpacing = style.columnSpacing;
    // emplace_back only appends, so without this each store would add the tab stops to those
    // already there.
    format.tabs.clear();
    for (const TabStop& stop : style.tabStops)
        format.tabs.emplace_back(stop.position, stop.kind);
}
