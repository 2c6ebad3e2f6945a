#pragma once
// The decisions behind the Help commands, apart from WinHelp and the shell:
// which help file to open, the keyword of a topic, and where the
// online-support page lives.

#include <string>
#include <string_view>

// The register of help-file locations: the directory where each help file
// was last found, so a later run finds it after the source directory moved.
class HelpFileRegister {
  public:
    virtual ~HelpFileRegister() = default;
    // Empty when nothing is recorded.
    virtual std::string registeredDirectory(const std::string& fileName) = 0;
    // Silent on failure: the register is only a hint for later runs.
    virtual void recordDirectory(const std::string& fileName, const std::string& directory) = 0;
};

// A bare "name.hlp". Help file names come from data files and name a
// register value and a path, so anything with a directory part, a drive or
// characters Windows refuses in a file name is turned down.
bool isBareHelpFileName(std::string_view name);

struct HelpFileSearch {
    bool found = false;
    std::string path; // the file when found, else the last candidate tried
};

// Looks in the source directory, then the program directory (recording where
// it was found), then in the directory recorded by an earlier run. Refused
// names are not looked for at all.
HelpFileSearch findHelpFile(const std::string& fileName, HelpFileRegister& helpRegister);

// "first: second", cut to what WinHelp takes.
std::string helpKeyword(std::string_view first, std::string_view second);

// The "Help Not Found" text; the offer asks whether Windows Help should
// search for the file itself.
std::string helpNotFoundText(std::string_view fileName, std::string_view sourceDirectory,
                             bool offerWindowsHelp);

// What a documentation string names: a web address as it stands, or a file
// relative to the source directory.
struct DocumentTarget {
    bool webAddress = false;
    std::string target;
};
DocumentTarget documentTarget(std::string_view text, std::string_view sourceDirectory);
