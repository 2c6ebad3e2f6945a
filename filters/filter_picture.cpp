// "@writepicture": a picture field's picture in a file format, into the
// output (as bytes or hexadecimal digits) or into a file.
#include "core/expr/expr_errors.h"
#include "core/messages.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "dialogs/picture_imaging.h"
#include "dialogs/skin_pictures.h"
#include "filters/filter_host.h"
#include "filters/filter_run_state.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/dialog_records.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace {

int pictureError(const std::string& message) {
    showMessageCaption(nullptr, "Error", kMessageExclamation, "%s", message.c_str());
    scriptRunState().messageShown = true;
    return 0;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(trimWhiteSpace(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

std::optional<int> pictureFormatNamed(const std::string& name) {
    if (equalTextNoCase(name, "jpg") || equalTextNoCase(name, "jpeg"))
        return kPictureJpeg;
    if (equalTextNoCase(name, "gif"))
        return kPictureGif;
    if (equalTextNoCase(name, "png"))
        return kPicturePng;
    if (equalTextNoCase(name, "bmp") || equalTextNoCase(name, "dib"))
        return kPictureBmp;
    return std::nullopt;
}

// The picture the field shows; false after the message.
bool fieldPicture(CharacterSheet& sheet, const std::string& fieldName, PictureRecord& picture) {
    const std::size_t point = fieldName.find('.');
    SheetDialogRecord* dialog = findDialogByName(sheet, fieldName.substr(0, point));
    DialogItem* field = dialog ? findDialogField(*dialog, fieldName.substr(point + 1)) : nullptr;
    if (!field) {
        pictureError("Can't find dialog field " + fieldName);
        return false;
    }
    if (field->kind == kDlgItemPicture) {
        if (!field->picture.hasPicture()) {
            pictureError("Error in writepicture: no picture found in " + fieldName + ".");
            return false;
        }
        copyPicture(field->picture, picture);
        return true;
    }
    if (field->kind == kDlgItemDispBm && !field->pictureNames.empty()) {
        int32_t value = 0;
        if (field->variable) {
            ExprValue held = field->variable->value;
            forceInteger(held);
            value = held.integer();
        }
        const int count = static_cast<int>(field->pictureNames.size());
        const int index = std::clamp(value - 1, 0, count - 1);
        SkinPictureEntry* skin =
            acquireSkinPicture(sheet, field->pictureNames[static_cast<std::size_t>(index)]);
        if (!skin) {
            pictureError("Error in writepicture: no picture available for " + fieldName + ".");
            return false;
        }
        copyPicture(skin->picture, picture);
        releaseSkinPicture(skin);
        return true;
    }
    pictureError("Error in writepicture: " + fieldName + " is not a picture.");
    return false;
}

} // namespace

int writeFilterPicture(const std::string& argument) {
    const std::vector<std::string> parts = splitAtCommas(argument);
    if (parts.size() < 3 || parts[0].find('.') == std::string::npos)
        return pictureError("Error in writepicture command.");
    FilterRunState& state = filterRunState();
    PictureRecord picture;
    if (!fieldPicture(*state.sheet, parts[0], picture))
        return 0;
    const std::optional<int> format = pictureFormatNamed(parts[1]);
    if (!format)
        return pictureError("Error in writepicture: Unknown picture format: " + parts[1] + ".");
    const bool hex = equalTextNoCase(parts[2], "hex");
    if (!hex && !equalTextNoCase(parts[2], "binary"))
        return pictureError("Error in writepicture: Unknown picture type: " + parts[2] + ".");
    std::optional<std::string> fileName;
    if (parts.size() > 3) {
        ExprValue value;
        if (!evaluateFilterExpression(parts[3], value))
            return pictureError("Error in writepicture file name: " + exprErrorText() + ".");
        if (!value.isString())
            return pictureError("File name in writepicture must be a string.");
        if (hex)
            return pictureError("Error in writepicture: cannot write hex into a file.");
        fileName = value.string();
    }
    std::vector<unsigned char> encoded;
    std::string error;
    if (!encodePicture(picture, *format, encoded, error)) {
        if (fileName)
            return pictureError("Error in writepicture writing " + parts[0] + " to " + *fileName +
                                ".\r\n\r\n" + error);
        return pictureError("Error in writepicture: unable to render " + parts[0] + ".\r\n\r\n" +
                            error);
    }
    const std::string bytes(encoded.begin(), encoded.end());
    if (fileName) {
        std::ofstream file(*fileName, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return pictureError("Error in writepicture writing " + parts[0] + " to " + *fileName +
                                ".\r\n\r\n" + "The file cannot be written.");
        return 1;
    }
    if (!hex)
        return putFilterBytes(bytes) ? 1 : 0;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    digits.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        digits += kDigits[byte >> 4];
        digits += kDigits[byte & 15];
    }
    return putFilterBytes(digits) ? 1 : 0;
}
