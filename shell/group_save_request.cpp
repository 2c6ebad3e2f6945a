/*
 * Turns the arguments of a group save (filter, folder, kind word) into a request and leaves the
 * fields that have no argument at their defaults. The kind word serves twice: as a number for the
 * dialog and, unchanged, as the extension of the proposed name.
 */
#include "shell/group_save_request.h"

#include "core/text_compare.h"

namespace {

constexpr const char* kSourceDirectoryMark = "%sourceDirectory%";

std::string replaceSourceDirectory(std::string text, const std::string& sourceDirectory) {
    const std::string mark = kSourceDirectoryMark;
    // The search goes on behind the inserted directory, so a directory that contains the mark
    // itself cannot keep the loop running.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + sourceDirectory.size()))
        text.replace(at, mark.size(), sourceDirectory);
    return text;
}

// The word's place in the list plus one is the kind, so the order must match
// GroupSaveRequest::kind. An unknown word counts as text.
int kindOfWord(const std::string& word) {
    const char* const words[] = {"txt", "html", "rtf", "mds"};
    for (int i = 0; i < 4; ++i)
        if (equalTextNoCase(word, words[i]))
            return i + 1;
    return 1;
}

} // namespace

GroupSaveRequest groupSaveRequest(const GroupSaveSource& source) {
    GroupSaveRequest request;
    const std::vector<std::string>& arguments = source.arguments;
    if (arguments.empty()) {
        request.filterName = source.groupFilter;
        return request;
    }
    request.filterName = arguments[0];
    if (arguments.size() > 1)
        request.initialFolder = replaceSourceDirectory(arguments[1], source.sourceDirectory);
    if (arguments.size() < 3)
        return request;
    const std::string& word = arguments[2];
    request.kind = kindOfWord(word);
    if (source.untitled)
        return request;
    std::string name = request.initialFolder.empty()
                           ? source.groupPath
                           : request.initialFolder + "\\" + source.groupTitle;
    // Only the file name's own extension: a dot in a folder's name is no
    // extension.
    const std::size_t dot = name.find_last_of('.');
    const std::size_t separator = name.find_last_of("\\/");
    // With "html", "C:\my.files\party.grp" gives "C:\my.files\party.html", while
    // "C:\my.files\party" gives no name.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        request.outputName = name.substr(0, dot + 1) + word;
    return request;
}
