#include "datasheets/used_data_sheets.h"

#include "core/expr/expr_errors.h"
#include "core/file_paths.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_registry.h"
#include "items/sheet_release.h"
#include "keywords/keyword_file_target.h"
#include "sheet/game_systems.h"
#include "sheet/loaded_data_sheet.h"
#include "sheetformat/sheet_format.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr int kInsufficientMemory = 33;

bool isLoadedAnywhere(std::string_view fileName) {
    for (const auto& gameSystem : gameSystemList)
        for (const LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
            if (equalTextNoCase(loaded.fileName, fileName))
                return true;
    return false;
}

std::string_view ownFileName(const CharacterSheet& sheet) {
    return fileNamePart(sheet.path.empty() ? sheet.title : sheet.path);
}

bool sheetHasDefine(const CharacterSheet& sheet, const std::string& key) {
    return std::any_of(sheet.defines.begin(), sheet.defines.end(), [&](const DataSheetDefine& own) {
        return equalTextNoCase(defineKey(own.name), key);
    });
}

// The data sheets whose reads are under way: data sheets that name each
// other would otherwise be read again without end.
std::vector<std::string>& dataSheetsBeingLoaded() {
    static std::vector<std::string> names;
    return names;
}

bool isBeingLoaded(std::string_view fileName) {
    const auto& names = dataSheetsBeingLoaded();
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return equalTextNoCase(name, fileName); });
}

class LoadInProgress {
  public:
    explicit LoadInProgress(const std::string& fileName) {
        dataSheetsBeingLoaded().push_back(fileName);
    }
    ~LoadInProgress() { dataSheetsBeingLoaded().pop_back(); }
    LoadInProgress(const LoadInProgress&) = delete;
    LoadInProgress& operator=(const LoadInProgress&) = delete;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

int loadDataSheetFromPath(const std::string& path, const std::string& fileName) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        showMessageCaption(nullptr, captionForType(kMessageExclamation), kMessageExclamation,
                           "Cannot open data sheet '%s'.", path.c_str());
        return 0;
    }
    LoadInProgress inProgress(fileName);
    StdioFileTarget target(file.get());
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = fileName;
    record.path = path;
    KeywordFileContext context;
    context.file = &target;
    context.fileName = path;
    int32_t serial = 0;
    int32_t level = 0;
    int result = 0;
    if (readDataSheetAndDependencies(record, context, gameSystemList, serial, true, true, level))
        result = addLoadedDataSheet(record.gameSystemName, path, serial, record.helpFile, level);
    freeCharacterSheetData(record);
    return result;
}

} // namespace

int addUsedDataSheet(CharacterSheet& sheet, std::string_view name) {
    for (const std::string& used : sheet.usedDataSheets)
        if (equalTextNoCase(used, name))
            return 1;
    try {
        sheet.usedDataSheets.emplace_back(name);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, kInsufficientMemory);
        return 0;
    }
    return 1;
}

int copyDataSheetDefines(CharacterSheet& sheet,
                         const std::vector<DataSheetDefine>& gameSystemDefines) {
    try {
        for (const DataSheetDefine& define : gameSystemDefines) {
            if (sheetHasDefine(sheet, defineKey(define.name)))
                continue;
            if (!isDefineKindKeyword(define.kind)) {
                showMessageId(kMessageStop, kInternalErrorMessage, "Fileio", __LINE__);
                return 0;
            }
            DataSheetDefine copy;
            copy.kind = define.kind;
            copy.dataSheetSerial = define.dataSheetSerial;
            copy.name = define.name;
            copy.text = define.text;
            if (sheet.symbols && !compileDefine(*sheet.symbols, copy)) {
                const std::string error = exprErrorText();
                showMessage("Error defining data sheet value in character sheet: '%s': '%s': %s",
                            error.c_str(), copy.name.c_str(), copy.text.c_str());
            }
            sheet.defines.push_back(std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, kInsufficientMemory);
        return 0;
    }
    return 1;
}

int loadDataSheetByName(CharacterSheet* sheet, std::string_view name, bool recordAsUsed) {
    std::string_view fileName = fileNamePart(name);
    if (fileName.empty())
        fileName = name;
    // A data sheet that names itself is not loaded again.
    if (sheet && equalTextNoCase(fileName, ownFileName(*sheet)))
        return 1;
    if (recordAsUsed && sheet && !addUsedDataSheet(*sheet, fileName))
        return 0;
    if (isLoadedAnywhere(fileName))
        return 1;
    std::string path;
    const std::string file(fileName);
    if (!locateSourceFile(file, path, nullptr)) {
        showMessageCaption(nullptr, "Data Sheet Not Found", kMessageExclamation,
                           "The data sheet file %s cannot be found. It should be located in the "
                           "directory where the application was installed.",
                           file.c_str());
        return 0;
    }
    if (isBeingLoaded(fileName)) {
        showMessage("The data sheet %s is already being loaded: the data sheets it uses name it "
                    "in turn. That loop is not followed.",
                    file.c_str());
        return 0;
    }
    return loadDataSheetFromPath(path, file);
}

LoadedDataSheet* findLoadedDataSheetBySerial(GameSystemRecord* gameSystem, int32_t serial) {
    if (!gameSystem)
        return nullptr;
    for (LoadedDataSheet& loaded : gameSystem->loadedDataSheets)
        if (loaded.serial == static_cast<uint32_t>(serial))
            return &loaded;
    return nullptr;
}
