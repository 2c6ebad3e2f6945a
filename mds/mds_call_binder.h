#pragma once
// Binds the macro calls of one read into an empty document to their macros
// while each call is fresh in memory, rather than by a walk over the whole
// document after the read. A macro the processor knows keeps its definition
// (a second one of its name is refused), so a call whose macro is known when
// it is read is bound at once; the others wait in a list, in the order they
// were read, until the file's own macros are known.

#include "core/text_compare.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct MacroDataSheet;
struct MacroDefinition;
struct MacroProcessor;
class MdsMacroNode;

class MdsCallBinder {
  public:
    explicit MdsCallBinder(MacroProcessor& macros) : macros_(macros) {}

    // A call just read, or cut short by a failure.
    void bind(MdsMacroNode& call);
    // Macros the calls may have been bound to are gone: every call of the
    // document is looked up again after the read instead.
    void forgetBindings();
    // Binds the calls whose macros were unknown when they were read to the
    // macros the document's processor knows now.
    void bindRest(MacroDataSheet& document);

  private:
    // The index of the call's name among the names met so far.
    std::uint32_t nameIndexOf(const MdsMacroNode& call);

    struct Waiting {
        MdsMacroNode* call; // not owned
        std::uint32_t name;
    };

    MacroProcessor& macros_;
    // Calls of one macro come in runs: the last name usually answers.
    std::string lastName_;
    std::uint32_t lastIndex_ = 0;
    bool anyName_ = false;
    std::unordered_map<std::string, std::uint32_t, TextNoCaseHash, TextNoCaseEqual> nameIndex_;
    // By name index: the macro, as far as it is known yet.
    std::vector<const MacroDefinition*> definitions_;
    std::vector<const std::string*> names_;
    std::vector<Waiting> waiting_;
    bool lookUpAll_ = false;
};
