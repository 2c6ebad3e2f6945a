#pragma once
// Opening help topics and the online-support page.

#include "core/help_files.h"

#include <windows.h>

#include <functional>
#include <string>

enum class StringId : int;

// 1 with the file's path when the help file was found, or when the user let
// Windows Help search for it (offerWindowsHelp); 0 otherwise, after saying
// so. Names that are not a bare "*.hlp" give 0 without a word.
int locateHelpFile(const std::string& fileName, std::string& path, bool offerWindowsHelp);

// Opens the program's help file (contents, a context or a keyword, as the
// WinHelp command says) once it is found as every help file is; when it is
// not, the user is told so as for every help file, and nothing opens.
void openProgramHelp(HWND window, unsigned command, ULONG_PTR data);

// Opens the topic whose keyword is "first: second" in the named help file.
void showHelpKeyword(const std::string& helpFileName, const std::string& first,
                     const std::string& second);
// Opens the named help file at the keyword as it stands.
void showHelpAtKeyword(const std::string& helpFileName, const std::string& keyword);

// Whether the named help file's keyword index lists a keyword; empty when the
// file is not found or holds no readable index (nothing is said then). A page
// that cannot be read counts as listed, so that Windows Help searches itself.
std::function<bool(const std::string& keyword)>
helpFileKeywordLookup(const std::string& helpFileName);

// Opens the page or file a string-table entry names.
void openDocumentFromString(HWND owner, StringId stringId);
void openOnlineSupport(HWND owner);

// How a located help file is opened at a keyword, and how the shell opens a
// document (true when it started something); tests replace them.
using HelpKeywordOpener = std::function<void(const std::string& path, const std::string& keyword)>;
using DocumentOpener = std::function<bool(HWND owner, const DocumentTarget& document)>;
void setHelpKeywordOpener(HelpKeywordOpener opener);
void setDocumentOpener(DocumentOpener opener);
