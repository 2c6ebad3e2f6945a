// "@writepicture": a picture field's picture in a file format, into the
// output (as bytes or hexadecimal digits) or into a file.
#include "core/confined_paths.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/safe_replace.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "dialogs/picture_imaging.h"
#include "dialogs/skin_pictures.h"
#include "expr/expr_errors.h"
#include "filters/filter_run_state.h"
#include "imaging/picture_head.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/dialog_records.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

namespace {

// Returns 0, the failure result, so that a caller can report and leave in one statement.
int pictureError(const std::string& message) {
    showMessageCaption(nullptr, "Error", kMessageExclamation, "%s", message.c_str());
    return 0;
}

// "Main.Photo, png,hex" gives three parts without the blanks around them. Empty parts are kept, so
// an empty text gives one part and a comma at the end adds an empty one.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is still at least what remains, so substr takes
        // everything to the end.
        parts.push_back(trimWhiteSpace(text.substr(start, comma - start)));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Some formats go by two names, and case does not matter; nothing comes back for an unknown name,
// and the caller reports it.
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
    // "Main.Photo" means field Photo of dialog Main, and any later point belongs to the field
    // name. writeFilterPicture has already made sure that there is a point.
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
        // The caller gets a copy, so encoding works on a record apart from the field's own.
        copyPicture(field->picture, picture);
        return true;
    }
    // This kind of field shows one picture out of a list of names, chosen by its variable; with an
    // empty list it ends at the last message.
    if (field->kind == kDlgItemDispBm && !field->pictureNames.empty()) {
        int32_t value = 0;
        if (field->variable) {
            // The conversion works on a copy, so that the variable keeps its own type and value.
            ExprValue held = field->variable->value;
            forceInteger(held);
            value = held.integer();
        }
        const int count = static_cast<int>(field->pictureNames.size());
        // The variable counts from 1 and is kept within the list: with five names, 3 gives index
        // 2, 0 gives index 0 and 9 gives index 4. A field without a variable shows the first.
        const int index = std::clamp(value - 1, 0, count - 1);
        SkinPictureEntry* skin =
            acquireSkinPicture(sheet, field->pictureNames[static_cast<std::size_t>(index)]);
        if (!skin) {
            pictureError("Error in writepicture: no picture available for " + fieldName + ".");
            return false;
        }
        // The copy must be made before the release, since the entry is only held until then.
        copyPicture(skin->picture, picture);
        releaseSkinPicture(skin);
        return true;
    }
    pictureError("Error in writepicture: " + fieldName + " is not a picture.");
    return false;
}

// Filters come from other people: the file a filter names is kept to the
// folder of the output (the run's current folder, where a relative name
// lands) or of the sheet. Nothing for any other name.
std::optional<std::string> confinedPictureFile(const CharacterSheet& sheet,
                                               const std::string& name) {
    // The error code form does not throw; when the current folder can't be found, it is left out
    // of the allowed folders.
    std::error_code error;
    const std::string outputFolder = std::filesystem::current_path(error).string();
    std::vector<std::string> allowed;
    if (!error)
        allowed.push_back(outputFolder);
    // Zero means the sheet's path has a folder part; otherwise the sheet adds no folder.
    if (std::string sheetFolder; copyDirectoryPart(sheet.path, sheetFolder) == 0)
        allowed.push_back(sheetFolder);
    return confineDocumentPath(name, outputFolder, allowed);
}

// Whether the file holds a picture in one of the formats written here, as
// one written by an earlier run does; a missing file counts as one.
bool holdsPictureOrIsMissing(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that exists but can't be opened counts as not a picture, so the user is asked before
    // it is replaced.
    if (!file)
        return !std::filesystem::exists(path);
    unsigned char head[4096];
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than the buffer is judged by the bytes actually read, not by what else the
    // buffer holds.
    const std::span<const unsigned char> read(head, static_cast<std::size_t>(file.gcount()));
    // JPEG is recognised here by its first three bytes; for the rest readDeclaredSize must find a
    // picture size in the head.
    const bool jpeg = read.size() >= 3 && read[0] == 0xFF && read[1] == 0xD8 && read[2] == 0xFF;
    return jpeg || readDeclaredSize(read).has_value();
}

// Writes the encoded picture to the file the filter names; 1 or 0 (after
// the message, or when the user keeps the file that is there).
int writePictureFile(const CharacterSheet& sheet, const std::string& field, const std::string& name,
                     const std::string& bytes) {
    // The path is settled before the file is looked at, so nothing outside the allowed folders is
    // opened or asked about.
    const std::optional<std::string> path = confinedPictureFile(sheet, name);
    if (!path)
        return pictureError("Error in writepicture: " + name +
                            " is not in the folder of the output or of the sheet.");
    // Running a filter again replaces its earlier picture without a question; only a file with
    // other contents brings one up.
    if (!holdsPictureOrIsMissing(*path)) {
        const int answer =
            showMessageCaption(nullptr, "Write Picture", kMessageYesNo | kMessageQuestion,
                               "%s exists and is not a picture.\r\n\r\nReplace it with the "
                               "picture of %s?",
                               path->c_str(), field.c_str());
        if (answer != kAnswerYes)
            return 0;
    }
    return replaceFileSafely(*path, [&bytes](FileWriter& writer) { return writer.write(bytes); })
               ? 1
               : 0;
}

} // namespace

// The argument is a field, a format, "hex" or "binary", and optionally an expression for a file
// name, separated by commas. Everything is checked and the picture fully encoded before a byte
// goes to the output or a file, so those errors leave both as they were.
int writeFilterPicture(FilterRun& run, const std::string& argument) {
    const std::vector<std::string> parts = splitAtCommas(argument);
    if (parts.size() < 3 || parts[0].find('.') == std::string::npos)
        return pictureError("Error in writepicture command.");
    PictureRecord picture;
    if (!fieldPicture(*run.sheet, parts[0], picture))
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
        // The fourth part is an expression and not a literal name, so a filter can build the file
        // name from sheet data.
        if (!evaluateFilterExpression(run, parts[3], value))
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
    // The string serves as a plain byte container; it is built from a range, so zero bytes inside
    // the picture are kept.
    const std::string bytes(encoded.begin(), encoded.end());
    if (fileName)
        return writePictureFile(*run.sheet, parts[0], *fileName, bytes);
    if (!hex)
        return putFilterBytes(run, bytes) ? 1 : 0;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    digits.reserve(bytes.size() * 2);
    // Each byte gives two digits, the high half first: 165 is 10 * 16 + 5 and becomes "a5". The
    // unsigned type keeps both indexes within 0 to 15.
    for (unsigned char byte : bytes) {
        digits += kDigits[byte >> 4];
        digits += kDigits[byte & 15];
    }
    return putFilterBytes(run, digits) ? 1 : 0;
}
