/*
 * Loads picture files for dialogs and shares each loaded one among its holders through a reference
 * count. acquireSkinPicture resolves the name, looks for it in the static list and loads the file
 * only when it is not there; releaseSkinPicture removes the entry with its last holder. Each
 * successful acquire needs one release. freeAllSkinPictures empties the list whatever the counts
 * are, so no entry pointer may be used or released after it.
 */
#include "dialogs/skin_pictures.h"

#include "core/file_paths.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "dialogs/dialog_picture_file.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>

namespace {

constexpr std::size_t kBitmapFileHeaderSize = 14;
// Larger files are not pictures a dialog shows.
constexpr std::streamoff kMaxPictureFileSize = 64 * 1024 * 1024;

// Holders keep plain pointers to the entries, so each entry has its own allocation and stays in
// place while others come and go.
std::list<std::unique_ptr<SkinPictureEntry>>& skinPictures() {
    static std::list<std::unique_ptr<SkinPictureEntry>> entries;
    return entries;
}

std::string withBackslashes(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

SkinPictureEntry* findSkinPicture(const std::string& name) {
    for (auto& entry : skinPictures())
        if (equalTextNoCase(entry->fileName, name))
            return entry.get();
    return nullptr;
}

// The "$" form: the value of the expression names the file.
bool resolveSkinName(CharacterSheet& sheet, const std::string& name, std::string& resolved) {
    if (name.empty() || name[0] != '$') {
        resolved = name;
        return true;
    }
    ExprValue value;
    // parseExp gets the text without its "$". Any result but 0 is a failure, which is shown here
    // before the caller learns of it.
    if (parseExp(sheet.symbols.get(), name.substr(1), value) != 0) {
        showExprError(name.c_str() + 1);
        return false;
    }
    formatValueToString(value, resolved);
    return true;
}

} // namespace

int loadPictureFile(const std::string& path, PictureRecord& picture) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return 0;
    // The file was opened at its end, so the position is its size.
    std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxPictureFileSize)
        return 0;
    file.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return 0;
    int32_t type = sniffPictureType(bytes);
    if (type == kPictureNone)
        return 0;
    if (type == kPictureBmp) {
        // Stored bitmaps have no file header, so anything else reads as one:
        // a bitmap file must say what it is.
        if (bytes[0] != 'B' || bytes[1] != 'M' || bytes.size() <= kBitmapFileHeaderSize)
            return 0;
        bytes.erase(bytes.begin(), bytes.begin() + kBitmapFileHeaderSize);
    }
    picture.bytes = std::move(bytes);
    picture.type = type;
    if (!readPictureInfo(picture)) {
        freePicture(picture);
        return 0;
    }
    return 1;
}

SkinPictureEntry* acquireSkinPicture(CharacterSheet& sheet, const std::string& name) {
    std::string resolved;
    if (name.empty() || !resolveSkinName(sheet, name, resolved) || resolved.empty())
        return nullptr;
    // One kind of separator lets "a/b.png" and "A\b.png" share an entry, as the search ignores
    // case.
    resolved = withBackslashes(resolved);
    SkinPictureEntry* entry = findSkinPicture(resolved);
    if (!entry) {
        std::optional<std::string> path = resolveDialogPictureFile(
            resolved, shellDirectories().source, getDirectoryPart(sheet.path));
        auto loaded = std::make_unique<SkinPictureEntry>();
        // On failure the new entry is dropped before it is listed, so a later acquire tries the
        // file again.
        if (!path || !loadPictureFile(*path, loaded->picture))
            return nullptr;
        loaded->fileName = resolved;
        entry = skinPictures().emplace_back(std::move(loaded)).get();
    }
    // New entries start at 0, so this counts the first holder as well.
    ++entry->referenceCount;
    return entry;
}

void releaseSkinPicture(SkinPictureEntry* entry) {
    if (!entry || --entry->referenceCount > 0)
        return;
    skinPictures().remove_if([entry](const auto& held) { return held.get() == entry; });
}

void freeAllSkinPictures() {
    skinPictures().clear();
}

void releaseNamedDispBmPicture(DialogItem& item) {
    // A null picture is accepted, and clearing the pointer below keeps a second call from dropping
    // another holder.
    releaseSkinPicture(static_cast<SkinPictureEntry*>(item.namedPicture));
    item.namedPicture = nullptr;
    item.namedPictureName.clear();
}
