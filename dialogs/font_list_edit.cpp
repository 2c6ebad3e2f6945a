/*
 * Edits a dialog's font list on a copy and then carries the result back. makeFontListWorkingCopy
 * notes where each font came from, the insert, remove and move functions change the copy and keep
 * those notes with their fonts, and takeFontChoice records what the item shall use.
 * replaceDialogFontList then uses the notes to renumber the other items. Lines of the copy count
 * from 0, while font indexes count from 1 with 0 for no list font.
 */
#include "dialogs/font_list_edit.h"

#include <utility>

namespace {

bool isLine(const FontListWorkingCopy& copy, int line) {
    return line >= 0 && line < static_cast<int>(copy.fonts.size());
}

} // namespace

FontChoice fontChoiceOf(const DialogItem& item) {
    if (item.fontIndex > 0)
        return FontChoice::index;
    if (hasText(item.fontExp))
        return FontChoice::expression;
    return FontChoice::defaultFont;
}

FontListWorkingCopy makeFontListWorkingCopy(const SheetDialogRecord& dialog,
                                            const DialogItem& item) {
    FontListWorkingCopy copy;
    copy.fontIndex = item.fontIndex;
    copy.fontExp = textOrEmpty(item.fontExp);
    copy.openingChoice = fontChoiceOf(item);
    copy.fonts.reserve(dialog.fontList.size());
    for (std::size_t i = 0; i < dialog.fontList.size(); ++i)
        copy.fonts.push_back({dialog.fontList[i].spec, static_cast<int>(i)});
    return copy;
}

int insertWorkingFont(FontListWorkingCopy& copy, int selected, const FontSpec& font) {
    if (static_cast<int>(copy.fonts.size()) >= kMaxDialogFonts)
        return selected;
    const int at = isLine(copy, selected) ? selected + 1 : 0;
    copy.fonts.insert(copy.fonts.begin() + at, WorkingFont{font, -1});
    copy.listChanged = true;
    return at;
}

int removeWorkingFont(FontListWorkingCopy& copy, int selected) {
    if (!isLine(copy, selected))
        return selected;
    copy.fonts.erase(copy.fonts.begin() + selected);
    copy.listChanged = true;
    const int count = static_cast<int>(copy.fonts.size());
    return selected < count ? selected : count - 1;
}

int moveWorkingFont(FontListWorkingCopy& copy, int selected, int step) {
    const int other = selected + step;
    if (!isLine(copy, selected) || !isLine(copy, other))
        return selected;
    std::swap(copy.fonts[static_cast<std::size_t>(selected)],
              copy.fonts[static_cast<std::size_t>(other)]);
    copy.listChanged = true;
    return other;
}

bool takeFontChoice(FontListWorkingCopy& copy, FontChoice choice, const std::string& expression,
                    int selected) {
    if (choice != copy.openingChoice)
        copy.choiceChanged = true;
    bool chosen = true;
    switch (choice) {
    case FontChoice::defaultFont:
        copy.fontIndex = 0;
        copy.fontExp.clear();
        break;
    case FontChoice::expression:
        copy.fontIndex = 0;
        // Compared before copy.fontExp is overwritten; choiceChanged is only ever set here, not
        // cleared, so an earlier change stays noted.
        if (expression != copy.fontExp)
            copy.choiceChanged = true;
        copy.fontExp = expression;
        break;
    case FontChoice::index: {
        copy.fontExp.clear();
        chosen = isLine(copy, selected);
        const int index = chosen ? selected + 1 : 0;
        if (index != copy.fontIndex)
            copy.choiceChanged = true;
        copy.fontIndex = index;
        break;
    }
    }
    return chosen;
}

std::vector<DialogFontEntry> replaceDialogFontList(SheetDialogRecord& dialog,
                                                   const FontListWorkingCopy& copy,
                                                   const DialogItem* chosen) {
    // Where each former entry went, counted from 1; 0 when it is gone.
    std::vector<int> newIndexOf(dialog.fontList.size(), 0);
    std::vector<DialogFontEntry> fonts;
    fonts.reserve(copy.fonts.size());
    for (const WorkingFont& font : copy.fonts) {
        // If the former fonts A, B, C became C, A and a new one, newIndexOf ends as 2, 0, 1: an
        // item with index 3 gets 1, one with 2 gets 0. The new font's origin of -1 marks no former
        // entry.
        if (font.origin >= 0 && font.origin < static_cast<int>(newIndexOf.size()))
            newIndexOf[static_cast<std::size_t>(font.origin)] = static_cast<int>(fonts.size()) + 1;
        DialogFontEntry entry;
        // Only the spec is carried over; whatever else a former entry holds stays in the list that
        // is given back.
        entry.spec = font.spec;
        fonts.push_back(std::move(entry));
    }
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        // The chosen item's index already counts in the new list, and mapping it again could point
        // it at another font.
        if (item == chosen || item->fontIndex < 1 ||
            item->fontIndex > static_cast<int>(newIndexOf.size()))
            continue;
        item->fontIndex = static_cast<int16_t>(newIndexOf[item->fontIndex - 1]);
    }
    std::swap(dialog.fontList, fonts);
    return fonts;
}
