#pragma once
// The command strings other programs send the running program through DDE:
// bracketed groups such as [FileOpen("C:\Sheets\tamsin.chr")][FilePrint].

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxDdeArguments = 10;
constexpr std::size_t kMaxDdeCommandName = 127;

// What the commands do; the window code carries them out.
class DdeCommandTarget {
  public:
    virtual ~DdeCommandTarget() = default;
    // False when the file could not be opened.
    virtual bool fileOpen(const std::string& path) = 0;
    virtual void filePrint() = 0;
    virtual void editFilterCopy(const std::string& filterName) = 0;
    virtual void fileExit() = 0;
    virtual void fileClose() = 0;
};

// Reads an optional "(...)" list at the position: on success the position
// is after the ")" (unchanged when there is no list) and the arguments are
// filled. False on a syntax error or more than the maximum count.
bool parseDdeArguments(std::string_view text, std::size_t& position,
                       std::vector<std::string>& arguments, int maximumCount = kMaxDdeArguments);

// Runs the groups in order. The text ends at its end or its first NUL.
// 1 when the whole text was processed; 0 when a group was malformed, had the
// wrong number of arguments, or its file did not open: earlier groups stay
// done, later ones are not run.
int runDdeCommands(std::string_view text, DdeCommandTarget& target);
