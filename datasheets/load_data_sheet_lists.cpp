/*
 * Keeps the dialog's three lists in step with the registry of loaded data sheets. A list is
 * changed together with its selected line, which is -1 or a valid index afterwards. Loading asks
 * the registry what is loaded and merges the answer, while unloading moves a single name back by
 * hand. Edits of the start-up list stay in memory, marked by the changed flag, until
 * closeLoadDataSheetLists writes them.
 */
#include "datasheets/load_data_sheet_lists.h"

#include "core/directory_names.h"
#include "core/file_system.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"

#include <algorithm>
#include <unordered_set>

namespace {

using NameSet = std::unordered_set<std::string_view, TextNoCaseHash, TextNoCaseEqual>;

constexpr const char* kDataSheetPatterns[] = {"*.cds", "*.chr", "*.mds"};

bool sortsBefore(const std::string& a, const std::string& b) {
    return compareTextNoCase(a, b) < 0;
}

int firstLine(const std::vector<std::string>& names) {
    return names.empty() ? -1 : 0;
}

// The line at the index, or the last when the list has become shorter.
int keepLine(const NameList& list, int index) {
    // After a deletion the same index selects the entry that moved up: index 4 in a list now 3
    // long gives 2, and an empty list gives -1.
    const int size = static_cast<int>(list.names.size());
    return size == 0 ? -1 : std::clamp(index, 0, size - 1);
}

int lineOf(const NameList& list, const std::string& name) {
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (equalTextNoCase(list.names[i], name))
            return static_cast<int>(i);
    return -1;
}

bool holds(const NameList& list, const std::string& name) {
    return lineOf(list, name) >= 0;
}

// Back among the files, in its sorted place.
void returnToFiles(LoadDataSheetLists& lists, const std::string& name) {
    auto& files = lists.files.names;
    const auto place = std::lower_bound(files.begin(), files.end(), name, sortsBefore);
    lists.files.selected = static_cast<int>(files.insert(place, name) - files.begin());
}

std::string fromSourceDirectory(const std::string& name) {
    return joinPath(shellDirectories().source, name);
}

} // namespace

// Null when nothing is selected or the index is out of range. The pointer goes into names, so copy
// the text before changing the list.
const std::string* NameList::selectedName() const {
    if (selected < 0 || selected >= static_cast<int>(names.size()))
        return nullptr;
    return &names[static_cast<std::size_t>(selected)];
}

std::vector<std::string> listDataSheetFiles(const std::string& directory) {
    std::vector<std::string> names;
    for (const DirectoryFile& file : fileSystem().listFiles(directory))
        for (const char* pattern : kDataSheetPatterns)
            if (matchesFilePattern(file.name, pattern)) {
                names.push_back(file.name);
                // A name that fits several patterns is listed once.
                break;
            }
    std::sort(names.begin(), names.end(), sortsBefore);
    return names;
}

LoadDataSheetLists makeLoadDataSheetLists(std::vector<std::string> files,
                                          std::vector<std::string> loaded,
                                          std::vector<std::string> always) {
    LoadDataSheetLists lists;
    lists.files.names = std::move(files);
    // The set holds views of the strings in loaded, so it must be built before that list is moved
    // away.
    const NameSet loadedNames(loaded.begin(), loaded.end());
    std::erase_if(lists.files.names,
                  [&](const std::string& name) { return loadedNames.contains(name); });
    lists.loaded.names = std::move(loaded);
    lists.always.names = std::move(always);
    for (NameList* list : {&lists.files, &lists.loaded, &lists.always})
        list->selected = firstLine(list->names);
    return lists;
}

LoadDataSheetLists openLoadDataSheetLists() {
    return makeLoadDataSheetLists(listDataSheetFiles(shellDirectories().source),
                                  loadedDataSheetNames(), readStartupDataSheetList());
}

LoadDataSheetButtons loadDataSheetButtons(const LoadDataSheetLists& lists) {
    LoadDataSheetButtons buttons;
    buttons.loadNow = !lists.files.names.empty();
    buttons.unloadNow = !lists.loaded.names.empty();
    buttons.removeAlwaysLoaded = !lists.always.names.empty();
    return buttons;
}

void takeLoadedDataSheets(LoadDataSheetLists& lists, const std::vector<std::string>& loadedNow) {
    const NameSet loadedNames(loadedNow.begin(), loadedNow.end());
    const int filesLine = lists.files.selected;
    std::erase_if(lists.files.names,
                  [&](const std::string& name) { return loadedNames.contains(name); });
    lists.files.selected = keepLine(lists.files, filesLine);
    // New names are collected first and appended after the set is gone: its views point into the
    // loaded list, whose strings may move when it grows. The set also skips a name that occurs
    // twice in loadedNow.
    std::vector<std::string> added;
    {
        NameSet listed(lists.loaded.names.begin(), lists.loaded.names.end());
        for (const std::string& name : loadedNow)
            if (listed.insert(name).second)
                added.push_back(name);
    }
    auto& loaded = lists.loaded.names;
    loaded.insert(loaded.end(), added.begin(), added.end());
    // The last data sheet added is selected. With nothing added the selection stays, or goes to
    // the first line if there was none.
    if (!added.empty())
        lists.loaded.selected = static_cast<int>(loaded.size()) - 1;
    else if (lists.loaded.selected < 0)
        lists.loaded.selected = firstLine(loaded);
}

bool loadSelectedFile(LoadDataSheetLists& lists) {
    const std::string* selected = lists.files.selectedName();
    if (!selected)
        return false;
    // A copy, because bringing the lists up to date erases this entry from the files.
    const std::string name = *selected;
    const bool loaded = loadDataSheetFile(fromSourceDirectory(name), name);
    // Even a failed load may leave the data sheets it named loaded.
    takeLoadedDataSheets(lists, loadedDataSheetNames());
    // One load can add several data sheets, so the one asked for is selected by name; if it isn't
    // in the list, the selection made above stands.
    if (const int line = lineOf(lists.loaded, name); line >= 0)
        lists.loaded.selected = line;
    return loaded;
}

bool unloadSelectedDataSheet(LoadDataSheetLists& lists, bool reload) {
    const std::string* selected = lists.loaded.selectedName();
    if (!selected)
        return false;
    // A copy, because the entry is erased below and the name is still needed for the files list.
    const std::string name = *selected;
    GameSystemRecord* gameSystem = nullptr;
    const LoadedDataSheet* record = findLoadedDataSheet(name, &gameSystem);
    if (!record)
        return false;
    // The record goes with the unloading.
    const std::string fileName = record->fileName;
    unloadDataSheet(gameSystem->name, fileName);
    const int line = lists.loaded.selected;
    lists.loaded.names.erase(lists.loaded.names.begin() + line);
    lists.loaded.selected = keepLine(lists.loaded, line);
    returnToFiles(lists, name);
    // returnToFiles has just selected this name among the files, so loadSelectedFile loads the
    // same data sheet again.
    return reload ? loadSelectedFile(lists) : true;
}

void addToAlwaysLoaded(LoadDataSheetLists& lists, const NameList& from) {
    const std::string* selected = from.selectedName();
    // from may be one of the lists in lists itself; nothing is removed from it, so the name stays
    // in the files or loaded list.
    if (!selected || holds(lists.always, *selected))
        return;
    lists.always.names.push_back(*selected);
    lists.always.selected = static_cast<int>(lists.always.names.size()) - 1;
    lists.changed = true;
}

void removeSelectedAlwaysLoaded(LoadDataSheetLists& lists) {
    if (!lists.always.selectedName())
        return;
    const int line = lists.always.selected;
    lists.always.names.erase(lists.always.names.begin() + line);
    lists.always.selected = keepLine(lists.always, line);
    lists.changed = true;
}

void closeLoadDataSheetLists(const LoadDataSheetLists& lists) {
    if (lists.changed)
        writeStartupDataSheetList(lists.always.names);
}
