/*
 * Asks for one file name by turning a question into an OPENFILENAMEA request and the result into
 * an answer with its own strings. Opening and saving share askFileName and differ only in the
 * dialog function they give it.
 */
#include "core/ui/file_name_question.h"

#include "core/ui/file_dialogs.h"

namespace {

using FileDialogAsker = int (*)(OPENFILENAMEA&, DWORD&);

FileNameAnswer askFileName(FileDialogAsker ask, const FileNameQuestion& question,
                           const std::string& offered) {
    char path[MAX_PATH] = "";
    char title[MAX_PATH] = "";
    // lstrcpynA ends the copy with a zero, so at most 259 characters of the offered name fit in
    // the 260 bytes; an empty name leaves the field blank.
    lstrcpynA(path, offered.c_str(), sizeof path);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = question.owner;
    request.lpstrFilter = question.filter;
    // Filter types count from 1 here; 0 would select the custom filter.
    request.nFilterIndex = 1;
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = question.initialDirectory;
    request.lpstrTitle = question.caption;
    request.lpstrDefExt = question.defaultExtension;
    request.Flags = question.flags;
    FileNameAnswer answer;
    // On cancel or failure the path and title stay empty, and only error tells the two apart.
    if (!ask(request, answer.error))
        return answer;
    answer.chosen = true;
    answer.path = path;
    answer.title = title;
    answer.fileOffset = request.nFileOffset;
    return answer;
}

} // namespace

FileNameAnswer askFileNameToOpen(const FileNameQuestion& question, const std::string& offered) {
    return askFileName(askOpenFileName, question, offered);
}

FileNameAnswer askFileNameToSave(const FileNameQuestion& question, const std::string& offered) {
    return askFileName(askSaveFileName, question, offered);
}
