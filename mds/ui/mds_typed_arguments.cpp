// Arguments whose macro declares a type other than text are edited in that
// type's page (requirements, adjustments, automatic items, categories) on a
// scratch item holding the value, or in the dialog of a $$argtype type.

#include "core/text_compare.h"
#include "core/ui/property_sheet.h"
#include "datasheets/ui/automatic_items_page.h"
#include "datasheets/ui/item_property_pages.h"
#include "datasheets/ui/requirements_page.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "sheet/item_record.h"

#include <memory>

namespace {

// These numbers are compared with a definition's argumentTypes. They run from 1 to 4 without a
// gap, and isTypedArgument relies on that for its range test.
enum MacroArgKind : int { kArgRequirement = 1, kArgAdjustment, kArgAutoItems, kArgCategories };

// The text may live in the item record or in its extras; ItemTextField hides which. kArgCategories
// takes the default branch, as it does in pageOfKind, so a new kind needs a case in both.
ItemTextField fieldOfKind(int kind) {
    switch (kind) {
    case kArgRequirement:
        return &ItemRecord::requirement;
    case kArgAdjustment:
        return &ItemExtras::adjustments;
    case kArgAutoItems:
        return &ItemExtras::autoItems;
    default:
        return &ItemRecord::category;
    }
}

// The requirement page offers the document's categories, the one holding
// the node first.
RequirementEditorContext requirementContext(MdsEditor& editor, const MdsNode& node) {
    RequirementEditorContext context;
    context.gameSystem = editor.document.gameSystem;
    // Climbs from the node to its category, stopping early at a node without a parent.
    const MdsNode* category = &node;
    while (category->parent && category->kind != kMdsCategory)
        category = category->parent;
    // The names keep the document's order. The index is taken before the push, so when the second
    // category holds the node, windows has one entry and currentWindow becomes 1.
    for (const auto& each : editor.document.categories) {
        if (each.get() == category)
            context.currentWindow = static_cast<int>(context.windows.size());
        context.windows.push_back(each->name);
    }
    return context;
}

// The page is given the caller's scratch item itself, and editTypedArgument reads the result from
// that item after the sheet has run.
std::unique_ptr<PropertyPage> pageOfKind(MdsEditor& editor, const MdsNode& node, int kind,
                                         ItemRecord& item) {
    switch (kind) {
    case kArgRequirement:
        return std::make_unique<RequirementsPage>(item, requirementContext(editor, node));
    case kArgAdjustment:
        return std::make_unique<AdjustmentsPage>(item);
    case kArgAutoItems:
        return std::make_unique<AutomaticItemsPage>(item, editor.document.gameSystem);
    default:
        return std::make_unique<CategoriesPage>(item);
    }
}

} // namespace

// False means the cell is edited as text. That holds without a definition, for a cell past the
// macro's cells, for kinds outside the four pages, and for a user-defined argument with no type
// object.
bool isTypedArgument(const MdsMacroNode& node, int cell) {
    if (editCellsAsText() || !node.definition || cell >= cellCount(node))
        return false;
    const int kind = node.definition->argumentTypes[cell];
    return kind == kMacroArgUserDefined ? node.definition->userArgumentTypes[cell] != nullptr
                                        : kind >= kArgRequirement && kind <= kArgCategories;
}

// Call this only after isTypedArgument has said yes, since the definition is used unchecked. True
// is returned only when a changed value was stored.
bool editTypedArgument(MdsEditor& editor, MdsMacroNode& node, int cell) {
    // Trailing arguments may be absent from the node. Editing cell 3 of a macro holding one
    // argument grows the list to 4, so that the cell can be read and set.
    if (static_cast<int>(node.texts.argumentCount()) <= cell)
        node.texts.resizeArguments(cell + 1);
    const std::string value(node.texts.argument(cell));
    std::string result = value;
    const int kind = node.definition->argumentTypes[cell];
    if (kind == kMacroArgUserDefined) {
        MacroArgType* type = node.definition->userArgumentTypes[cell];
        if (!type->askValue(editor.window, result, &editor, nullptr) || result == value)
            return false;
    } else {
        ItemRecord scratch;
        const ItemTextField field = fieldOfKind(kind);
        // An empty argument leaves the field unset rather than set to an empty text. On the way
        // back value_or turns an unset field into an empty argument again.
        if (!value.empty())
            field.editOf(scratch) = value;
        const std::string& name = node.definition->argumentNames[cell];
        PropertySheet sheet(editor.window, std::string(node.texts.name()) + ": " + name);
        sheet.addPage(pageOfKind(editor, node, kind, scratch));
        if (sheet.run() <= 0)
            return false;
        result = field.of(scratch).value_or("");
        // A difference in upper and lower case alone counts as no change here, while the
        // user-defined branch compares exactly.
        if (equalTextNoCase(result, value))
            return false;
    }
    node.texts.setArgument(cell, result);
    markModified(editor);
    return true;
}
