#pragma once
// What File | New is to make: the kind of document, the game system and the
// template to start from, as the command's arguments or the New File dialog
// give them; and the program-wide "Untitled" names of new documents.

#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxNewFileTemplate = 259;
constexpr std::size_t kMaxNewFileGameSystem = 23;

struct NewFileRequest {
    std::string templateName; // a name in the source directory; empty for none
    std::string gameSystem;   // empty for none
    // Set when the caller named neither a game system nor a template: the
    // dialog then starts from the remembered choices and remembers the new.
    bool ask = true;
    int kind = -1; // a file kind (files/file_kinds.h); -1 for none
    bool kindFixed = false;
};

void initNewFileRequest(NewFileRequest& request, int kind, std::string_view gameSystem,
                        std::string_view templateName);

// The request the New command's arguments (type, game system, template)
// make, and whether they say enough to go without the dialog.
struct NewCommand {
    NewFileRequest request;
    bool showDialog = true;
};
NewCommand newCommandFromArguments(const std::vector<std::string>& arguments);

// How the New File dialog treats a kind: whether it offers templates (and
// from which catalogue kind and pattern, with a "(None)" entry or not) and
// whether it lets the game system be chosen.
struct NewFileKindControls {
    bool templateList = false;
    bool gameSystem = false;
    int catalogueKind = 0;
    const char* pattern = "";
    bool noneEntry = false;
};
NewFileKindControls newFileKindControls(int kind);

// "Untitled" the first time, then "Untitled 1", "Untitled 2" and so on,
// whatever kind of document takes the name.
class UntitledNames {
  public:
    std::string next();

  private:
    int counter_ = 0;
};

// The program's names for untitled documents.
std::string nextUntitledName();
