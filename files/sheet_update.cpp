/*
 * Rebuilds a sheet file from a template: the old sheet is read, a new record is read from the
 * template, filled from the old one, and written over the target. updateOneSheet takes these steps
 * with the write last, so an earlier failure returns before the target is touched. updateSheetFile
 * wraps the run to catch memory exhaustion. Both records have owners that free their contents on
 * every return.
 */
#include "files/sheet_update.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/safe_replace.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "files/sheet_header.h"
#include "files/sheet_unloading.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "scripts/sheet_conversion.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_opening.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "valuation/sheet_release.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>

namespace {

// Updates always keep the old file as ".bak".
class ForcedBackups {
  public:
    // The preference is program-wide, so the destructor puts the user's value back on every way
    // out, exceptions included.
    ForcedBackups() : previous_(makeBackupsPreference()) { setMakeBackupsPreference(true); }
    ~ForcedBackups() { setMakeBackupsPreference(previous_); }
    ForcedBackups(const ForcedBackups&) = delete;
    ForcedBackups& operator=(const ForcedBackups&) = delete;

  private:
    bool previous_;
};

struct SheetDeleter {
    void operator()(CharacterSheet* sheet) const {
        freeCharacterSheetData(*sheet);
        delete sheet;
    }
};
using OwnedSheet = std::unique_ptr<CharacterSheet, SheetDeleter>;

OwnedSheet own(std::unique_ptr<CharacterSheet> sheet) {
    return OwnedSheet(sheet.release());
}

std::string updateTarget(const std::string& destination, const std::string& path) {
    if (destination.empty())
        return path;
    return joinFilePath(destination, fileNamePart(path));
}

bool endsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && equalTextNoCase(text.substr(text.size() - end.size()), end);
}

OwnedSheet readTemplate(const std::string& templateName, const std::string& target) {
    const std::string& source = shellDirectories().source;
    const std::string path = source.empty() ? templateName : joinFilePath(source, templateName);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        showMessage("Cannot open template file %s", path.c_str());
        return nullptr;
    }
    OwnedSheet sheet = own(readSheetWithoutWindow(file.get(), path));
    if (!sheet)
        return nullptr;
    if (!sheetCanOpen(*sheet))
        return nullptr;
    // The record came from a template file, so its kind is set anew from the target: tamsin.chr
    // becomes a character sheet, base.cst a template, whatever the letter case.
    sheet->kind = endsWithNoCase(target, ".cst") ? kSheetTemplate : kSheetCharacter;
    sheet->flags |= kSheetUntitled;
    sheet->title = std::string(fileNamePart(target));
    return sheet;
}

bool fileHolds(const std::string& path, const std::string& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file's size, so a different length settles the answer
    // without reading. A failed tellg gives -1, which as an unsigned size matches no real length.
    if (!file || static_cast<std::size_t>(file.tellg()) != bytes.size())
        return false;
    file.seekg(0);
    std::string held(bytes.size(), '\0');
    return file.read(held.data(), static_cast<std::streamsize>(held.size())) && held == bytes;
}

// Writes the sheet over the target; unchanged tells whether the bytes are
// those the sheet was read from.
bool writeUpdatedSheet(CharacterSheet& sheet, const std::string& target, const std::string& source,
                       bool& unchanged) {
    sheet.path = target;
    showHourglass(true);
    const bool written = replaceFileSafely(target, [&](FileWriter& writer) {
        MemoryFileTarget bytes;
        KeywordFileContext context;
        context.file = &bytes;
        context.fileName = sheet.title;
        context.binary = preferences().binary && sheet.kind != kSheetTemplate;
        if (!writeCharacterSheet(sheet, context))
            return false;
        // Compared before the bytes are written: for an in-place update source and target are the
        // same file, which afterwards would hold the new bytes and look unchanged every time.
        unchanged = fileHolds(source, bytes.bytes());
        return writer.write(bytes.bytes());
    });
    showHourglass(false);
    return written;
}

int updateOneSheet(const SheetUpdateRequest& request, std::string& path, bool& identical,
                   SheetUpdateOutcome& outcome) {
    ForcedBackups backups;
    // A reader that reports a failure and reads on leaves an incomplete
    // sheet, which must not replace the original.
    const FailureWatch failures;
    identical = true;
    outcome = SheetUpdateOutcome::kFailed;
    std::string target = updateTarget(request.destination, path);
    if (!unloadSheetLoadedAsDataSheet(path, std::string(fileNamePart(path)), "update"))
        return 0;
    OwnedSheet oldSheet = own(openSheetHeader(path));
    if (!oldSheet)
        return 0;
    const bool inPlace = request.destination.empty();
    // Asked only when the sheet would be overwritten in place using a template other than its own.
    // No passes over this sheet and lets the batch go on; Cancel leaves the outcome as failed and
    // stops it.
    if (inPlace && !request.templateName.empty() &&
        !equalTextNoCase(request.templateName, oldSheet->templateFile)) {
        const int answer = showMessageCaption(
            nullptr, "Overwrite Original?", kMessageYesNoCancel | kMessageQuestion,
            "This will overwrite the orginal character sheet, %s. Do you want to overwrite it?",
            target.c_str());
        if (answer == kAnswerNo) {
            outcome = SheetUpdateOutcome::kPassedOver;
            return 1;
        }
        if (answer != kAnswerYes)
            return 0;
    }
    const std::string& templateName =
        request.templateName.empty() ? oldSheet->templateFile : request.templateName;
    OwnedSheet newSheet = readTemplate(templateName, target);
    if (!newSheet)
        return 0;
    // Starts at 1, so nothing counts as different unless the conversion sets it to 0.
    int sameAfterScript = 1;
    const ConversionOutcome copied = fillConvertedSheet(
        *oldSheet, *newSheet, request.scriptName, request.compare ? &sameAfterScript : nullptr);
    if (copied != ConversionOutcome::kCopied)
        return 0;
    if (request.compare && !request.scriptName.empty() && sameAfterScript == 0) {
        // A reported difference keeps the original: in place, tamsin.chr stays and the result goes
        // to tamsin_new.chr. With a destination folder the name is kept.
        identical = false;
        if (inPlace)
            target = differingUpdatePath(target);
    }
    // The watch covers everything since the function began, so a failure that was reported but not
    // returned still stops the sheet here.
    if (failures.failureSince())
        return 0;
    bool unchanged = false;
    if (!writeUpdatedSheet(*newSheet, target, path, unchanged))
        return 0;
    // Nothing that can fail comes after the write.
    path.swap(target);
    outcome = unchanged ? SheetUpdateOutcome::kUnchanged : SheetUpdateOutcome::kUpdated;
    return 1;
}

} // namespace

std::string differingUpdatePath(const std::string& path) {
    const std::size_t nameStart = path.size() - fileNamePart(path).size();
    // A dot counts only inside the file name. In C:\a.b\tamsin the dot is at 4 and the name starts
    // at 7, so the suffix goes at the end, giving C:\a.b\tamsin_new.
    const std::size_t dot = path.find_last_of('.');
    const std::size_t end = dot == std::string::npos || dot < nameStart ? path.size() : dot;
    return path.substr(0, end) + "_new" + path.substr(end);
}

int updateSheetFile(const SheetUpdateRequest& request, std::string& path, bool& identical,
                    SheetUpdateOutcome* outcome) {
    SheetUpdateOutcome result = SheetUpdateOutcome::kFailed;
    int goOn = 0;
    try {
        // By the time the handler runs, both sheets have been freed and the backup preference
        // restored. path still names the original, because it is swapped only after a completed
        // write.
        goOn = updateOneSheet(request, path, identical, result);
    } catch (const std::bad_alloc&) {
        showMessage("Insufficient memory.");
        goOn = 0;
        result = SheetUpdateOutcome::kFailed;
    }
    if (outcome)
        *outcome = result;
    return goOn;
}
