/*
 * Decides a file's kind by trying readers on its first bytes in a fixed order: print template,
 * keyword header, group mark, and at last the extension. The readers' differing results are
 * brought into one Recognised value, which probeFileType hands out without showing anything.
 * identifyFileType adds a message for a single file, while reportUnrecognizedFiles gathers the
 * names from many probes into one.
 */
#include "files/file_type.h"

#include "core/host.h"
#include "datasheets/data_sheet_format.h"
#include "files/file_kinds.h"
#include "files/keyword_file_head.h"
#include "filters/filter_probe.h"
#include "printing/print_template_probe.h"
#include "scripts/conversion_script_info.h"
#include "sheet/game_systems.h"
#include "sheetformat/sheet_format.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// Every head the recogniser reads fits in this many bytes; a larger file is
// not read further.
constexpr std::size_t kFileHeadBytes = 4096;
constexpr std::string_view kGroupFileMark = "?filelist";
// Shared by the message for one file and the message for many.
constexpr const char* kUnrecognizedCaption = "Unrecognizable Format";
// Follows both "The file" and "The files", so it has to begin with a verb that fits singular and
// plural.
constexpr const char* kUnrecognizedReasons =
    "may be corrupt, or intended for another application (for example, the demo version of "
    "this or another application that uses the same file extension).";
// A long list of names would not fit the message box.
constexpr std::size_t kUnrecognizedNamesShown = 10;

// An empty value, as in "return {}", means kFileUnknown without info, which leads to no message;
// kFileUnrecognized is the kind that gets reported.
struct Recognised {
    int kind = kFileUnknown;
    std::optional<FileInfo> info;
};

// The first bytes of the file; none when it cannot be opened or read.
std::optional<std::string> readFileHead(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return std::nullopt;
    std::string head(kFileHeadBytes, '\0');
    // Cut to what was read, so a short file gives a short head and an empty file an empty one,
    // which still differs from no head at all.
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    // A short count can mean the end of the file or a failure; only the stream's error flag tells
    // them apart.
    if (std::ferror(file.get()))
        return std::nullopt;
    return head;
}

// Sheets and templates share one header, so the name has to separate them: "hero.cst" is a
// template, and the same content under another extension is a character sheet.
std::optional<int> kindOfKeywordHeader(const std::string& header, const std::string& path) {
    if (header == kSheetHeader)
        return endsWithNoCase(path, ".cst") ? kFileTemplate : kFileCharacterSheet;
    if (header == kDataSheetHeader)
        return kFileDataSheet;
    if (header == kMacroDataSheetHeader)
        return kFileMacroDataSheet;
    return std::nullopt;
}

// The probe opens the file by its path rather than using the head already read. When it fails the
// file is of unknown kind, not unrecognized, so the user gets no message about it.
Recognised recogniseFilter(const std::string& path) {
    FilterHead head;
    if (!probeFilterFile(path, head))
        return {};
    FileInfo info;
    info.description = std::move(head.description);
    info.gameSystem = std::move(head.gameSystem);
    return {kFileFilter, std::move(info)};
}

Recognised recogniseConversionScript(const std::string& path) {
    ScriptHeader header;
    if (!readConversionScriptInfo(path, header))
        return {};
    FileInfo info;
    info.description = std::move(header.title);
    info.gameSystem = std::move(header.sourceGameSystem);
    info.secondGameSystem = std::move(header.destinationGameSystem);
    // The two levels belong to the source and the target game system, in the same order as the
    // names above.
    info.level = header.fromLevel;
    info.secondLevel = header.toLevel;
    return {kFileConversionScript, std::move(info)};
}

// A head that names no kind: the extension decides.
Recognised recogniseByExtension(const std::string& path) {
    const int kind = fileKindByExtension(path);
    switch (kind) {
    case kFileCharacterSheet:
    case kFileTemplate:
    case kFileDataSheet:
    case kFileMacroDataSheet:
    case kFilePrintTemplate:
        // "mdt" shares its kind with "mds" in the extension table, so the name itself is tested:
        // "a.mds" is reported as unrecognized, "a.mdt" is left unknown.
        if (endsWithNoCase(path, ".mdt"))
            return {};
        return {kFileUnrecognized, std::nullopt};
    case kFileFilter:
        return recogniseFilter(path);
    case kFileConversionScript:
        return recogniseConversionScript(path);
    case kFileText:
    case kFileGroup:
    case kFileDlist:
        return {kind, std::nullopt};
    default:
        return {};
    }
}

// A head that is none of ours under the name of a kind the program knows by
// its head: damaged, or another program's file. Shown as text it would be
// garbage; the user is told instead. A ".mdt" is also a plain text name.
Recognised recogniseForeignHead(const std::string& path) {
    switch (fileKindByExtension(path)) {
    case kFileCharacterSheet:
    case kFileTemplate:
    case kFileDataSheet:
    case kFilePrintTemplate:
        return {kFileUnrecognized, std::nullopt};
    case kFileMacroDataSheet:
        return endsWithNoCase(path, ".mdt") ? Recognised{} : Recognised{kFileUnrecognized, {}};
    default:
        return {};
    }
}

// The order matters: the extension is asked only after the readers of the head have had their
// turn, so a print template named "list.txt" is still a print template.
Recognised recogniseHead(const std::string& path, const std::string& head) {
    PrintTemplateHead printTemplate;
    if (probePrintTemplateFile(head, printTemplate)) {
        FileInfo info;
        info.description = std::move(printTemplate.description);
        info.gameSystem = std::move(printTemplate.gameSystem);
        info.level = printTemplate.level;
        return {kFilePrintTemplate, std::move(info)};
    }
    if (std::optional<KeywordFileHead> keywordHead = readKeywordFileHead(head)) {
        // A header string that is none of the three known ones does not end the search; the group
        // mark and the extension are still tried.
        if (std::optional<int> kind = kindOfKeywordHeader(keywordHead->header, path))
            return {*kind, std::move(keywordHead->info)};
    } else if (head.size() >= 4) {
        // Four bytes or more that begin no header string: no file of ours,
        // though its name may claim one.
        return recogniseForeignHead(path);
    }
    // Reached after an unknown header string or with a head under four bytes. The mark has nine
    // characters, so it can match only in the first case.
    if (std::string_view(head).starts_with(kGroupFileMark))
        return {kFileGroup, std::nullopt};
    return recogniseByExtension(path);
}

} // namespace

// When the file cannot be read, neither output is touched. Otherwise info is overwritten, even
// with nothing, while gameSystem changes only if the file names one, so the caller should pass it
// in empty.
int probeFileType(const std::string& path, std::string* gameSystem, std::optional<FileInfo>* info) {
    const std::optional<std::string> head = readFileHead(path);
    if (!head)
        return kFileMissing;
    Recognised recognised = recogniseHead(path, *head);
    // The name is registered only when the caller also asks for it through gameSystem.
    if (recognised.info && !recognised.info->gameSystem.empty() && gameSystem) {
        *gameSystem = recognised.info->gameSystem;
        registerGameSystem(*gameSystem);
    }
    if (info)
        *info = std::move(recognised.info);
    return recognised.kind;
}

int identifyFileType(const std::string& path, std::string* gameSystem,
                     std::optional<FileInfo>* info) {
    const int kind = probeFileType(path, gameSystem, info);
    if (kind == kFileUnrecognized)
        showMessageCaption(nullptr, kUnrecognizedCaption, kMessageExclamation,
                           "The format of this file cannot be recognized. This application "
                           "cannot open it.\r\n\r\nThe file %s",
                           kUnrecognizedReasons);
    return kind;
}

// With 13 names, ten are listed and a line "and 3 more" follows; with ten or fewer that line is
// left out.
void reportUnrecognizedFiles(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kUnrecognizedNamesShown; ++i)
        list += names[i] + "\r\n";
    if (names.size() > kUnrecognizedNamesShown)
        list += "and " + std::to_string(names.size() - kUnrecognizedNamesShown) + " more\r\n";
    showMessageCaption(nullptr, kUnrecognizedCaption, kMessageExclamation,
                       "The format of these files cannot be recognized. This application "
                       "cannot open them.\r\n\r\n%s\r\nThe files %s",
                       list.c_str(), kUnrecognizedReasons);
}
