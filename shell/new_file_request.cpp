/*
 * Turns the New command's arguments into a request, tells which dialog controls a kind uses, and
 * hands out names for untitled documents. newCommandFromArguments finds the type in a table that
 * gives its kind and the names it needs, then has initNewFileRequest fill the request. The
 * request's ask and the command's showDialog are separate: one name is enough to clear ask, while
 * showDialog depends on what the type needs.
 */
#include "shell/new_file_request.h"

#include "core/text_compare.h"
#include "files/file_kinds.h"

#include <array>

void initNewFileRequest(NewFileRequest& request, int kind, std::string_view gameSystem,
                        std::string_view templateName) {
    // Clears what an earlier use left behind. The two views must not point into the request, whose
    // strings are replaced here before the views are read.
    request = NewFileRequest{};
    request.kind = kind;
    if (!gameSystem.empty()) {
        // A longer name is cut to the limit without a message.
        request.gameSystem = std::string(gameSystem.substr(0, kMaxNewFileGameSystem));
        request.ask = false;
    }
    if (!templateName.empty()) {
        request.templateName = std::string(templateName.substr(0, kMaxNewFileTemplate));
        request.ask = false;
    }
}

namespace {

// What each type argument makes and what it must name to need no dialog.
struct NewTypeArgument {
    std::string_view type;
    int kind;
    bool needsGameSystem;
    bool needsTemplate;
};

constexpr std::array kNewTypeArguments{
    NewTypeArgument{"txt", kFileText, false, false},
    NewTypeArgument{"chr", kFileCharacterSheet, true, true},
    NewTypeArgument{"cst", kFileTemplate, true, true},
    NewTypeArgument{"group", kFileGroup, true, true},
    NewTypeArgument{"clist", kFileGroup, true, true},
    NewTypeArgument{"mds", kFileMacroDataSheet, true, true},
    NewTypeArgument{"prt", kFilePrintTemplate, true, false},
};

// A missing argument reads as an empty one, so callers need not tell the two apart.
std::string_view argument(const std::vector<std::string>& arguments, std::size_t index) {
    return index < arguments.size() ? std::string_view(arguments[index]) : std::string_view();
}

} // namespace

NewCommand newCommandFromArguments(const std::vector<std::string>& arguments) {
    NewCommand command;
    int kind = -1;
    const std::string_view gameSystem = argument(arguments, 1);
    const std::string_view templateName = argument(arguments, 2);
    if (!arguments.empty()) {
        for (const NewTypeArgument& type : kNewTypeArguments) {
            if (!equalTextNoCase(arguments[0], type.type))
                continue;
            kind = type.kind;
            // With a game system but no template, "prt" goes without the dialog, while "chr" shows
            // it.
            command.showDialog = (type.needsGameSystem && gameSystem.empty()) ||
                                 (type.needsTemplate && templateName.empty());
            break;
        }
    }
    // An unknown type, or none, arrives here with kind -1 and showDialog still true.
    initNewFileRequest(command.request, kind, gameSystem, templateName);
    return command;
}

NewFileKindControls newFileKindControls(int kind) {
    NewFileKindControls controls;
    switch (kind) {
    case kFileMacroDataSheet:
        controls = {true, true, kFileMacroDataSheet, "*.mdt", true};
        break;
    case kFileCharacterSheet:
    case kFileTemplate:
    case kFileGroup:
        // These three kinds share the catalogue of character sheet templates, so the catalogue
        // kind differs from the kind asked for except for kFileTemplate itself.
        controls = {true, true, kFileTemplate, "*.cst", false};
        break;
    // A new data sheet asks for its game system itself.
    case kFilePrintTemplate:
        controls.gameSystem = true;
        break;
    default:
        break;
    }
    return controls;
}

std::string UntitledNames::next() {
    // The first call sees 0 and gives the bare name; the second sees 1 and gives "Untitled 1".
    const int number = counter_++;
    return number < 1 ? std::string("Untitled") : "Untitled " + std::to_string(number);
}

std::string nextUntitledName() {
    static UntitledNames names;
    return names.next();
}
