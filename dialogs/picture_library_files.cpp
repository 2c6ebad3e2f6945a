/*
 * Finds the picture and description files of a library folder and brings them into a KeywordIndex.
 * Description files are loaded in name order. scanPictureFiles then collects relative picture
 * names, and addNewPictures enters the ones the index lacks under a target description file, which
 * openNewDescriptionFile can supply. The load should come before adding, since only names already
 * in the index count as known. Added pictures mark the target and the index as changed; writing
 * them is left to the index's save.
 */
#include "dialogs/picture_library_files.h"

#include "core/directory_names.h"
#include "core/file_paths.h"
#include "core/host.h"
#include "core/text_case.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "dialogs/picture_keyword_index.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// More description files than this in one folder are not read.
constexpr std::size_t kMaxDescriptionFiles = 4096;
// Folders deeper than this below the library are not scanned.
constexpr int kMaxScanDepth = 32;
// The scan looks for a cancel request after this many entries.
constexpr int kCancelPollEntries = 256;

bool sortsBefore(const std::string& a, const std::string& b) {
    return compareTextNoCase(a, b) < 0;
}

bool hasPictureExtension(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kExtensions = {".jpg", ".jpeg", ".gif", ".png",
                                                                    ".bmp"};
    return std::any_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view extension) {
        // The name must be longer than the extension, so "a.JPG" passes and a bare ".jpg" does
        // not.
        return name.size() > extension.size() &&
               equalTextNoCase(name.substr(name.size() - extension.size()), extension);
    });
}

// A name a "[Files]" line gives back as it was written: the reader cuts
// lines at "#", takes a leading "[" for a section and trims blanks.
bool isDescribableName(std::string_view name) {
    // A colon is refused because it parts the name from its words on a "[Files]" line.
    return !name.empty() && name.front() != '[' && name.find('#') == std::string_view::npos &&
           name.find(':') == std::string_view::npos && !isBlank(name.front()) &&
           !isBlank(name.back());
}

struct PendingFolder {
    fs::path path;
    std::string relative; // below the library directory; empty for its top
    int depth = 0;
};

// A name as a key: case and the kind of separator do not tell files apart.
std::string nameKey(std::string name) {
    // "Cats/Tom.JPG" and "cats\tom.jpg" both become "cats\tom.jpg". The key is for comparing only;
    // the index keeps the name as found.
    lowerLocaleText(name);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string joinRelative(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + kPathSeparator + name;
}

} // namespace

std::vector<std::string> listDescriptionFiles(const std::string& directory) {
    std::vector<std::string> names;
    appendMatchingNames(directory, "*.pdsc", kMaxDescriptionFiles, names);
    // Load order matters: it sets picture and keyword ids, and when two files give a synonym
    // different targets the first one read wins.
    std::sort(names.begin(), names.end(), sortsBefore);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string path = joinFilePath(directory, name);
        std::error_code error;
        // The pattern matches names only, so a folder named like a description file is dropped
        // here.
        if (fs::is_regular_file(path, error))
            paths.push_back(std::move(path));
    }
    return paths;
}

void loadPictureDescriptions(KeywordIndex& index, const std::string& directory) {
    for (const std::string& path : listDescriptionFiles(directory)) {
        std::string error;
        // An empty error means the file did not open, which is passed over without a message.
        // Either way the loop goes on to the next file.
        if (!index.readDescriptionFile(path, error) && !error.empty())
            showMessageCaption(nullptr, "Error", kMessageExclamation, "%s", error.c_str());
    }
}

int scanPictureFiles(const std::string& libraryDirectory, const std::string& directory,
                     std::vector<std::string>& names) {
    // The relative name of the starting folder, when it lies below the library.
    std::string start;
    if (directory.size() > libraryDirectory.size() &&
        equalTextNoCase(std::string_view(directory).substr(0, libraryDirectory.size()),
                        libraryDirectory)) {
        start = directory.substr(libraryDirectory.size());
        // joinRelative puts a separator in itself, so "\cats" has to become "cats" first.
        while (!start.empty() && isPathSeparator(start.front()))
            start.erase(0, 1);
    }
    // An explicit stack in place of recursion; the last folder found is scanned first, and the
    // final sort makes that order irrelevant.
    std::vector<PendingFolder> pending{{fs::path(directory), start, 0}};
    int entries = 0;
    while (!pending.empty()) {
        PendingFolder folder = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder.path, error);
        // An error while listing ends this folder only; the folders still pending are scanned.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            // The count runs across all folders, so the key is polled at entries 256, 512 and so
            // on. After a cancel, names holds what was found so far, unsorted.
            if (++entries % kCancelPollEntries == 0 && cancelKeyPressed())
                return 0;
            std::string name;
            try {
                name = it->path().filename().string();
            } catch (const std::system_error&) {
                continue; // no form in the program's code page
            }
            std::error_code status;
            // Links are skipped, to files as well as folders, so a link back to a parent cannot
            // make the scan go round.
            if (it->is_symlink(status))
                continue;
            const std::string relative = joinRelative(folder.relative, name);
            if (it->is_directory(status)) {
                // The starting folder has depth 0, so folders at depth 32 are still read but
                // theirs are not queued.
                if (folder.depth < kMaxScanDepth)
                    pending.push_back({it->path(), relative, folder.depth + 1});
            } else if (hasPictureExtension(name) && isDescribableName(relative)) {
                names.push_back(relative);
            }
        }
    }
    std::sort(names.begin(), names.end(), sortsBefore);
    return 1;
}

int addNewPictures(KeywordIndex& index, const std::vector<std::string>& names,
                   PictureDescriptionFile& target) {
    std::unordered_set<std::string> known;
    for (const PictureFileEntry& entry : index.pictures())
        known.insert(nameKey(entry.name));
    int added = 0;
    for (const std::string& name : names) {
        // The insert fails for a name the index already has and also for one repeated in names, so
        // both are added at most once.
        if (!known.insert(nameKey(name)).second)
            continue;
        index.addFileEntry(name, {}, &target);
        ++added;
    }
    // One call marks the target and, through it, the index, so that askSaveChanges will ask. With
    // nothing added the flags stay as they are.
    if (added > 0)
        target.setChanged(true);
    return added;
}

PictureDescriptionFile* openNewDescriptionFile(KeywordIndex& index, const std::string& path) {
    // Compared by file name alone, without the folder and without regard to case.
    if (PictureDescriptionFile* loaded = index.findDescriptionFile(fileNamePart(path)))
        return loaded;
    std::error_code error;
    // file_size returns a huge value on failure, which passes the test against 0, so the error is
    // checked last.
    if (fs::exists(path, error) && fs::file_size(path, error) > 0 && !error) {
        // Read first, so that saving the index later keeps what it holds.
        std::string message;
        if (!index.readDescriptionFile(path, message)) {
            if (message.empty())
                message = "Unable to create picture description file " + path;
            showMessageCaption(nullptr, "Error", kMessageExclamation, "%s", message.c_str());
            return nullptr;
        }
        // readDescriptionFile appends the file it opens, so the last one is the one just read.
        return &index.descriptionFiles().back();
    }
    // Append mode creates a missing file without cutting off one that exists.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        showMessageCaption(nullptr, "Error", kMessageExclamation,
                           "Unable to create picture description file %s", path.c_str());
        return nullptr;
    }
    // Where an append stream stands before its first write is not fixed, so the position is set
    // before it is read.
    std::fseek(file, 0, SEEK_END);
    const bool empty = std::ftell(file) == 0;
    const bool written = !empty || std::fputs("# Empty picture description file\r\n", file) >= 0;
    // The close comes first in the test, so the file is closed even when the write failed.
    if (std::fclose(file) != 0 || !written) {
        showMessageCaption(nullptr, "Error", kMessageExclamation,
                           "Unable to create picture description file %s", path.c_str());
        return nullptr;
    }
    return &index.addDescriptionFile(path);
}

// The caller passes the number of added pictures. The advice on an empty query matches search,
// which then returns the pictures without words, as newly added ones are.
void reportNewPictures(int count) {
    if (count == 0) {
        showMessageCaption(nullptr, "No Pictures Found", kMessageOk, "%s",
                           "No new pictures were found in the current picture library "
                           "directory.");
        return;
    }
    // A count of 1 reads "There was 1 new picture found", 3 reads "There were 3 new pictures
    // found".
    showMessageCaption(nullptr, "Pictures Found", kMessageOk,
                       "There %s %d new picture%s found in the current picture library "
                       "directory.\r\n\r\nTo view pictures without descriptions, erase all text "
                       "in the Query and click Search.",
                       count == 1 ? "was" : "were", count, count == 1 ? "" : "s");
}
