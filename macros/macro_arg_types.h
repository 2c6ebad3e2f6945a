#pragma once
// Argument types that data authors define with $$argtype: how the macro data
// sheet editor asks for the value of a macro argument. Expansion never
// consults them.

#include "macros/macro_processor.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GameSystemRecord;

// What the asking editor supplies: the game system whose data sheets fill
// ?list entries and the pick button.
class MacroArgContext {
  public:
    virtual ~MacroArgContext() = default;
    virtual GameSystemRecord* gameSystem() = 0; // none when no game system is loaded
    virtual std::string gameSystemName() = 0;
};

// The macro being edited, whose help the dialogs' Macro Help button shows.
class MacroHelpProvider {
  public:
    virtual ~MacroHelpProvider() = default;
    virtual void showMacroHelp(MacroArgContext& context) = 0;
};

struct MacroArgType {
    MacroArgType(std::string name, std::string title, std::string prompt);
    virtual ~MacroArgType();
    MacroArgType(const MacroArgType&) = delete;
    MacroArgType& operator=(const MacroArgType&) = delete;

    // Reads the class's part of the $$argtype directive: 1, or 0 when the
    // reading must end.
    virtual int parseDefinition(MacroProcessor& processor) = 0;
    // Runs the type's dialog over the parent window (a window handle): 1
    // with the chosen value in value when it ended with OK, else 0 with value
    // as it was.
    virtual int askValue(const void* parent, std::string& value, MacroArgContext* context,
                         MacroHelpProvider* helpProvider) = 0;

    std::string name; // as $$argdesc names it
    std::string title;
    std::string prompt;
    std::string chooseCategory; // ?choose: what the pick button offers
    std::string chooseFilter;
    std::string checkExpression; // ?checkexp: what a typed value must match
    std::string checkMessage;
    // Stored by askValue for its dialog; not owned.
    MacroHelpProvider* helpProvider = nullptr;
    MacroArgContext* context = nullptr;
    // The value entries in order, ?list entries among them unfilled.
    std::vector<std::string> values;
    bool allowOther = false; // values may be typed
};

// Picks one value.
struct ChooseArgType : MacroArgType {
    using MacroArgType::MacroArgType;
    int parseDefinition(MacroProcessor& processor) override;
    int askValue(const void* parent, std::string& value, MacroArgContext* context,
                 MacroHelpProvider* helpProvider) override;
};

// Builds a list of values, joined by the terminator.
struct ListArgType : MacroArgType {
    ListArgType(std::string name, std::string title, std::string prompt, bool duplicates)
        : MacroArgType(std::move(name), std::move(title), std::move(prompt)),
          duplicates(duplicates) {}
    int parseDefinition(MacroProcessor& processor) override;
    int askValue(const void* parent, std::string& value, MacroArgContext* context,
                 MacroHelpProvider* helpProvider) override;

    std::string terminator;
    bool duplicates; // duplist: a value may be chosen more than once
};

// Reads one $$argtype directive (the character after the word comes next):
// 1, or 0 after a message.
int readArgTypeDirective(MacroProcessor& processor);

// The first type of that name (without case), or none.
MacroArgType* findArgType(MacroProcessor& processor, std::string_view name);

// A value-list entry split at its first two colons, each part trimmed:
// "?list:Skills:Combat" gives "?list", "Skills" and "Combat".
struct ValueListEntry {
    std::string word;
    std::string category; // up to the next colon
    std::string filter;   // the rest
    bool hasColon = false;
};
ValueListEntry splitValueListEntry(std::string_view entry);

// Fills the type's values, allow-other flag and ?choose, ?checkexp and
// ?checkmsg fields from a "|"-separated value list.
void parseValueList(MacroArgType& type, std::string_view text);
