/*
 * Gets a picture by one of two routes: straight from a field of the sheet, or from a file whose
 * path is the reference's own text, a formula's result or an edit field's content.
 * resolvePictureReference picks the route by reference kind and tries the default file if that
 * route leaves drawn false. Failures travel as a null field, an empty optional or a false drawn
 * flag, so an unknown field, a failed formula and an unreadable file all end in the same fallback.
 */
#include "printing/picture_reference.h"

#include "core/file_paths.h"
#include "core/source_files.h"
#include "dialogs/dialog_picture_file.h"
#include "dialogs/skin_pictures.h"
#include "expr/expr_eval.h"
#include "expr/expr_value.h"
#include "filters/filter_lookups.h"
#include "filters/filter_run.h"
#include "printing/print_template.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kMaxDialogName = 31;

// "dialog:field" split at the first colon; null without a colon.
DialogItem* referencedField(CharacterSheet& sheet, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return nullptr;
    // Only the dialog part is cut to length; the field part is everything after the first colon,
    // so "a:b:c" asks dialog "a" for field "b:c".
    const std::string dialog = text.substr(0, std::min(colon, kMaxDialogName));
    return getDialogField(&sheet, dialog, std::string_view(text).substr(colon + 1));
}

ReferencedPicture pictureOf(const PictureRecord& source) {
    ReferencedPicture result;
    if (source.hasPicture() && copyPicture(source, result.picture))
        result.drawn = true;
    return result;
}

ReferencedPicture sheetPicture(CharacterSheet& sheet, const std::string& text) {
    DialogItem* field = referencedField(sheet, text);
    if (!field)
        return {};
    if (field->kind == kDlgItemPicture) {
        // Drawn with an empty picture is a result in its own right: with drawn false the caller
        // would go on to load the default file.
        if (blankCharSheetFlag())
            return {.drawn = true, .picture = {}};
        return pictureOf(field->picture);
    }
    if (field->kind == kDlgItemDispBm && !field->pictureNames.empty()) {
        // A field without a variable keeps 0 and so shows its first picture.
        int32_t value = 0;
        if (field->variable) {
            ExprValue held = field->variable->value;
            forceInteger(held);
            value = held.integer();
        }
        const int last = static_cast<int>(field->pictureNames.size()) - 1;
        // Values count from 1 and are held to the list: with three names, 2 gives index 1, 0 gives
        // index 0 and 9 gives index 2.
        const int index = std::clamp(value - 1, 0, last);
        SkinPictureEntry* skin =
            acquireSkinPicture(sheet, field->pictureNames[static_cast<std::size_t>(index)]);
        if (!skin)
            return {};
        // The picture is copied out before the entry is released; a return added between acquire
        // and release would have to release it too.
        ReferencedPicture result = pictureOf(skin->picture);
        releaseSkinPicture(skin);
        return result;
    }
    return {};
}

// A relative path is taken under the source directory; like every file a
// sheet or template names, the file must lie there or beside the sheet.
ReferencedPicture pictureFile(CharacterSheet& sheet, const std::string& path) {
    const std::optional<std::string> file =
        resolveDialogPictureFile(path, shellDirectories().source, getDirectoryPart(sheet.path));
    ReferencedPicture result;
    if (file && loadPictureFile(*file, result.picture))
        result.drawn = true;
    return result;
}

std::optional<std::string> referencedPath(CharacterSheet& sheet,
                                          const PrintTemplateObject& object) {
    // The caller has already turned away a reference without text, so the dereference relies on
    // that check.
    const std::string& text = *object.extras().text;
    switch (object.extras().referenceKind) {
    case kReferenceFileName:
        return text;
    case kReferenceExpression: {
        ExprValue value;
        // A formula that gives a number yields no path; the value is not converted to text.
        if (parseExp(sheet.symbols.get(), text, value) != 0 || !value.isString())
            return std::nullopt;
        return value.string();
    }
    case kReferenceFieldName: {
        DialogItem* field = referencedField(sheet, text);
        if (field && field->kind == kDlgItemEditText && field->text)
            return *field->text;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

ReferencedPicture resolvePictureReference(CharacterSheet& sheet,
                                          const PrintTemplateObject& reference) {
    const PrintObjectExtras& extras = reference.extras();
    if (!extras.text || extras.text->empty())
        return {};
    ReferencedPicture result;
    if (extras.referenceKind == kReferenceSheetPicture) {
        result = sheetPicture(sheet, *extras.text);
    } else if (std::optional<std::string> path = referencedPath(sheet, reference);
               path && !path->empty()) {
        result = pictureFile(sheet, *path);
    }
    if (!result.drawn && extras.defaultFileName && !extras.defaultFileName->empty())
        result = pictureFile(sheet, *extras.defaultFileName);
    return result;
}
