#include "sheetfile/sheet_cache.h"

#include "core/file_paths.h"
#include "core/file_system.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"
#include "sheet/loaded_sheets.h"
#include "sheetfile/sheet_cache_clock.h"
#include "sheetfile/sheet_cache_paths.h"
#include "sheetfile/sheet_reader.h"
#include "valuation/recalculation.h"
#include "valuation/sheet_release.h"

#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kLoadedSheetLifetime = 30000;
// Files can ask each other for values (and an expression can name its own
// file again): past this depth of requests within requests the answer is 0.
constexpr int kMaxNestedRequests = 16;

struct SheetCacheEntry {
    std::map<std::string, ExprValue> values; // by expression text, case counting
    std::set<int32_t> referringSheets;       // load serials of the sheets that asked
};

struct SheetCache {
    // By upper-case full path; a path maps to null while its file is read.
    std::unordered_map<std::string, std::unique_ptr<CharacterSheet>> loadedSheets;
    std::unordered_map<std::string, SheetCacheEntry> entries;
    uint32_t lastLoadTime = 0;
    // Loads, evaluations and recalculations under way: loaded sheets are not
    // dropped while one of them may be using a sheet.
    int busy = 0;
};

SheetCache& cache() {
    static SheetCache state;
    return state;
}

class BusyScope {
  public:
    BusyScope() { ++cache().busy; }
    ~BusyScope() { --cache().busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Windows compares file names as CharUpper makes them, in the Windows-1252
// code page.
char upperCaseFileChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 0x20);
    switch (byte) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return static_cast<char>(byte - 0x10);
    case 0xFF: // y diaeresis
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

std::string pathKey(std::string path) {
    for (char& c : path)
        c = upperCaseFileChar(c);
    return path;
}

void freeLoadedSheet(std::unique_ptr<CharacterSheet> sheet) {
    if (sheet)
        freeCharacterSheetData(*sheet);
}

void freeLoadedSheets() {
    auto sheets = std::move(cache().loadedSheets);
    cache().loadedSheets.clear();
    for (auto& [path, sheet] : sheets)
        freeLoadedSheet(std::move(sheet));
}

// Null when the file cannot be read; the reader has said why.
std::unique_ptr<CharacterSheet> readSheetAt(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    return file ? readSheetWithoutWindow(file.get(), path) : nullptr;
}

CharacterSheet* loadedSheetOf(const std::string& path, const std::string& key) {
    SheetCache& state = cache();
    if (const auto found = state.loadedSheets.find(key); found != state.loadedSheets.end())
        return found->second.get();
    if (!fileSystem().exists(path))
        return nullptr;
    state.loadedSheets.emplace(key, nullptr);
    std::unique_ptr<CharacterSheet> sheet = readSheetAt(path);
    if (!sheet) {
        state.loadedSheets.erase(key);
        return nullptr;
    }
    CharacterSheet* loaded = sheet.get();
    state.loadedSheets[key] = std::move(sheet);
    return loaded;
}

// Integer 0 when there is no sheet or the evaluation fails. An array would
// refer into a table that goes with its sheet, so it counts as 0 as well.
ExprValue evaluateInSheet(CharacterSheet* sheet, const std::string& expression) {
    ExprValue value;
    if (!sheet || !sheet->symbols || parseExp(sheet->symbols.get(), expression, value) != 0)
        return {};
    if (value.kind() == kExprArray || value.kind() == kExprLocal)
        return {};
    return value;
}

ExprValue fetchValue(const std::string& path, const std::string& key,
                     const std::string& expression) {
    if (cache().busy >= kMaxNestedRequests)
        return {};
    BusyScope busy;
    return evaluateInSheet(loadedSheetOf(path, key), expression);
}

void dropLoadedSheetsWhenStale() {
    SheetCache& state = cache();
    if (state.busy == 0 && !state.loadedSheets.empty() &&
        sheetCacheClock().tickCount() - state.lastLoadTime > kLoadedSheetLifetime)
        freeLoadedSheets();
}

ExprValue cachedValue(CharacterSheet* caller, const std::string& fileName,
                      const std::string& expression) {
    const std::optional<std::string> allowedPath = formulaFilePath(caller, fileName);
    if (!allowedPath)
        return {};
    const std::string& path = *allowedPath;
    const std::string key = pathKey(path);
    SheetCache& state = cache();
    // Entries stay where they are while others are added, and none is
    // removed during a request: the reference outlives the fetch.
    SheetCacheEntry& entry = state.entries[key];
    auto found = entry.values.find(expression);
    if (found == entry.values.end()) {
        ExprValue value = fetchValue(path, key, expression);
        // A request within the fetch may have entered the same expression
        // (with 0, its file being under way); this value is the real one.
        found = entry.values.insert_or_assign(expression, std::move(value)).first;
        state.lastLoadTime = sheetCacheClock().tickCount();
    } else {
        dropLoadedSheetsWhenStale();
    }
    if (caller)
        entry.referringSheets.insert(caller->loadSerial);
    return found->second;
}

} // namespace

bool getCachedSheet(CharacterSheet* caller, const std::string& fileName,
                    const std::string& expression, ExprValue& result) {
    result = ExprValue();
    if (fileName.empty())
        return true;
    try {
        result = cachedValue(caller, fileName, expression);
    } catch (const std::bad_alloc&) {
        result = ExprValue();
        return false;
    }
    return true;
}

void releaseCachedSheet(const std::string& path, CharacterSheet* sheet) {
    const std::string key = pathKey(fullFilePath(std::string(), path));
    SheetCache& state = cache();
    BusyScope busy;
    if (const auto loaded = state.loadedSheets.find(key);
        loaded != state.loadedSheets.end() && loaded->second) {
        std::unique_ptr<CharacterSheet> stale = std::move(loaded->second);
        state.loadedSheets.erase(loaded);
        freeLoadedSheet(std::move(stale));
    }
    const auto found = state.entries.find(key);
    if (found == state.entries.end())
        return;
    SheetCacheEntry& entry = found->second;
    for (auto& [expression, value] : entry.values)
        value = evaluateInSheet(sheet, expression);
    const std::vector<int32_t> serials(entry.referringSheets.begin(), entry.referringSheets.end());
    for (const int32_t serial : serials) {
        if (CharacterSheet* referring = findLoadedSheet(serial))
            recalculateSheet(*referring);
        else
            entry.referringSheets.erase(serial);
    }
    if (entry.referringSheets.empty())
        state.entries.erase(key);
}

void releaseAllCachedSheets() {
    cache().entries.clear();
    freeLoadedSheets();
}
