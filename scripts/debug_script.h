#pragma once
// The script texts the debugger has seen, with their line tables, breakpoint
// marks and subroutine definitions, and the view over them: the current
// script, the line about to run and the caret line.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Names kept without case, stored in settings as "Main;Dice;".
class BreakpointNameSet {
  public:
    void add(std::string_view name);
    void remove(std::string_view name);
    bool contains(std::string_view name) const;
    void clear();
    // The stored form; load replaces the set by the names of such a text.
    const std::string& text() const { return text_; }
    void load(std::string_view text);
    std::vector<std::string> names() const;

  private:
    std::unordered_set<std::string> upperNames_;
    std::string text_;
};

enum DebugLineFlag : unsigned {
    kDebugLineBreakpoint = 1,
    kDebugSubBreakpoint = 2, // the line defines a sub of the sub breakpoint set
};

struct DebugLine {
    std::size_t start = 0;
    std::size_t end = 0; // excludes the CR of a CR LF pair
    unsigned flags = 0;
};

struct DebugScript {
    std::string name;
    std::string text;
    std::size_t widestLine = 0;
    std::vector<DebugLine> lines;
    std::map<std::string, int> subs; // upper-case sub name to its line index

    std::string_view lineText(int line) const;
    // The sub a line defines, in upper case; empty when none.
    std::string subDefinedOn(int line) const;
};

// Replaces the text, keeping each remaining line's marks, and reloads the
// script's saved line breakpoints.
void setScriptText(DebugScript& script, std::string_view text);
void loadLineBreakpoints(DebugScript& script);
void saveLineBreakpoints(const DebugScript& script);

// The line with each tab taken to the next multiple of four columns.
std::string expandDebugTabs(std::string_view line);
// The index in the line of the character drawn at that column (tabs
// expanded); the line's length beyond its end.
std::size_t debugCharacterAtColumn(std::string_view line, std::size_t column);

class DebugScriptRegistry {
  public:
    explicit DebugScriptRegistry(BreakpointNameSet& subBreakpoints)
        : subBreakpoints_(subBreakpoints) {}

    // Registers or updates the script and makes it the current one.
    DebugScript& registerScript(std::string_view name, std::string_view text);
    // Makes the script current, loading it from the source directory when it
    // was never registered. False after a message when it cannot be found.
    bool selectDebugScript(std::string_view name);
    // No current script: the view is empty.
    void clearCurrent();
    // Selects the script and puts the execution mark and the caret on the
    // 0-based line.
    void showLine(std::string_view name, int line);

    DebugScript* current() const { return current_; }
    DebugScript* find(std::string_view name) const;
    int executionLine() const { return executionLine_; }
    int caretLine() const { return caretLine_; }
    void setCaretLine(int line);

    // On the caret line: a sub definition toggles the sub's breakpoint in
    // every script, another statement its line breakpoint.
    void toggleBreakpoint();
    // Sets or clears the mark of the sub's definition in every script.
    void subMark(std::string_view name, bool on);
    void addSubBreakpoint(std::string_view name);
    void removeSubBreakpoint(std::string_view name);
    // The 1-based line of the named script.
    void removeLineBreakpoint(std::string_view name, int line);
    void clearAllMarks();
    // "name: line" for every marked line of every script.
    std::vector<std::string> lineBreakpointEntries() const;
    // The line found (and made the caret line), or -1 after a full pass.
    int findTextInScript(std::string_view name, std::string_view text);
    void saveAllLineBreakpoints() const;

  private:
    BreakpointNameSet& subBreakpoints_; // the debugger's, not owned
    std::map<std::string, DebugScript> scripts_;
    DebugScript* current_ = nullptr;
    int executionLine_ = 0;
    int caretLine_ = -1;
};
