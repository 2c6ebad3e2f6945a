// The substitutions of filter lines, and the names that expressions of a run read with
// "@": local variables, lists, notes and details, dialog fields.
#include "core/text_compare.h"
#include "dialogs/edit_control_text.h"
#include "expr/expr_errors.h"
#include "filters/filter_lookups.h"
#include "filters/filter_run_state.h"
#include "filters/filter_variables.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"
#include "sheet/dialog_records.h"
#include "sheet/item_record.h"
#include "sheet/item_text.h"
#include "sheet/sheet_list_record.h"
#include "textformat/filter_errors.h"

namespace {

// Names in filter lines are answered in two forms, text and value. writeFilterSubstitution puts
// out the text for one parsed piece: the value of an expression, the content of a dialog field, or
// a property of the current item with the built-in variables as fallback. FilterNameResolver gives
// values to expressions instead: locals first, then, through resolveFilterAtName, the "@" names.
// There a list yields its number of items, while notes and details yield 1 or 0 for whether they
// hold text.
int writeDialogField(FilterRun& run, const std::string& reference) {
    const std::size_t point = reference.find('.');
    const std::string dialogName = reference.substr(0, point);
    const std::string fieldName = reference.substr(point + 1);
    CharacterSheet* sheet = run.sheet;
    DialogItem* field = getDialogField(sheet, dialogName, fieldName);
    if (!field) {
        reportRunError(run, "Can't find dialog field %s in %s", fieldName.c_str(),
                       dialogName.c_str());
        return 0;
    }
    std::string written;
    if (field->kind == kDlgItemList) {
        // Only the first item's name is written; an empty list writes empty text.
        if (field->list && field->list->firstItem)
            written = textOrEmpty(field->list->firstItem->name);
    } else if (field->kind == kDlgItemEditVar) {
        // Display text longer than 511 bytes is cut; shorter text passes whole.
        written = getDlgItemDisplayText(*sheet, *field).substr(0, 511);
    } else if (field->kind == kDlgItemComboBox) {
        written =
            getComboEntryLabel(textOrEmpty(field->comboEntries), field->selectedEntry).value_or("");
    } else {
        written = textOrEmpty(field->text);
    }
    return putFilterText(run, written) ? 1 : 0;
}

} // namespace

int writeFilterSubstitution(FilterRun& run, const FilterTextPiece& piece) {
    // A blank sheet counts as success with nothing written, and the expression is not even
    // evaluated.
    if (run.blankSheet)
        return 1;
    if (piece.kind == FilterPieceKind::kExpression) {
        ExprValue value;
        if (!evaluateFilterExpression(run, piece.text, value, &piece.expression)) {
            reportRunError(run, "Bad expression or missing %%: %.63s\r\n\r\n%s",
                           exprErrorText().c_str(), piece.text.c_str());
            return 0;
        }
        // Strings go out directly at their full length; only other values pass through the
        // 512-byte buffer.
        if (value.isString())
            return putFilterText(run, value.string()) ? 1 : 0;
        char formatted[512];
        formatValue(value, formatted, sizeof formatted);
        return putFilterText(run, formatted) ? 1 : 0;
    }
    if (piece.kind == FilterPieceKind::kDialogField)
        return writeDialogField(run, piece.text);
    // A property of the current item wins over a built-in variable of the same name. Without an
    // item, or when it lacks the property, the built-in is tried.
    if (run.currentItem) {
        std::string property;
        if (getItemPropertyTextById(*run.currentItem, run.currentOption, piece.propertyName,
                                    piece.propertyId, property, run.useAliases))
            return putFilterText(run, property) ? 1 : 0;
    }
    // A name that is not known here either writes nothing and still succeeds.
    if (const std::optional<std::string> text = builtinFilterVariableText(run.names(), piece.text))
        putFilterText(run, *text);
    return 1;
}

// Locals are tried under the full name, so they win over "@" names. An array is handed over as a
// reference to its symbol, not as a value. False means that the name is unknown here.
bool FilterNameResolver::operator()(const std::string& name, ExprValue& value) const {
    if (ExprSymbol* local = findLocalSymbol(*run, name)) {
        if (local->kind == kSymbolArray)
            value = ExprValue::arrayRef(local);
        else
            value = local->value;
        return true;
    }
    return !name.empty() && name[0] == '@' && resolveFilterAtName(run->names(), name, value);
}

// Without a "." the order is lists, notes, details, then built-ins, so a list named "notes" hides
// the sheet's notes. With a "." only dialog fields are tried.
bool resolveFilterAtName(const FilterNames& names, const std::string& name, ExprValue& value) {
    if (name.empty() || name[0] != '@')
        return false;
    CharacterSheet* sheet = names.sheet;
    const std::string reference = name.substr(1);
    const std::size_t point = reference.find('.');
    if (point == std::string::npos) {
        if (SheetListRecord* list = findListByName(sheet, reference)) {
            // An empty list gives 0 and still counts as found.
            int32_t count = 0;
            for (ItemRecord* item = list->firstItem.get(); item; item = item->next.get())
                ++count;
            value = ExprValue(count);
            return true;
        }
        if (equalTextNoCase(reference, "notes")) {
            value = ExprValue(int32_t{sheet && sheet->notesText && !sheet->notesText->empty()});
            return true;
        }
        if (equalTextNoCase(reference, "details")) {
            value = ExprValue(int32_t{sheet && sheet->detailsText && !sheet->detailsText->empty()});
            return true;
        }
        return getBuiltinFilterVariable(names, reference, value) != 0;
    }
    DialogItem* field =
        getDialogField(sheet, reference.substr(0, point), reference.substr(point + 1));
    if (!field)
        return false;
    // A field's variable goes before its picture or text. A number keeps its value, while a string
    // becomes a yes or no: "abc" gives 1, "" gives 0.
    if (field->variable) {
        value = field->variable->value;
        if (value.isString())
            value = ExprValue(int32_t{!value.string().empty()});
    } else if (field->kind == kDlgItemPicture) {
        value = ExprValue(int32_t{field->picture.hasPicture()});
    } else {
        value = ExprValue(int32_t{field->text && !field->text->empty()});
    }
    return true;
}
