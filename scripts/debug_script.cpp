/*
 * Keeps the debugger's scripts, splits their texts into line tables and maintains the breakpoint
 * marks on those lines. registerScript stores a text, setScriptText rebuilds its table and adds
 * the line breakpoints saved in the settings, and the marks of the shared sub breakpoint set are
 * then applied to every script. Selecting, searching and toggling work on the current script and
 * the caret line. Lines are 0-based in memory but 1-based in the settings, in
 * lineBreakpointEntries and in removeLineBreakpoint.
 */
#include "scripts/debug_script.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "scripts/script_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace {

constexpr const char* kBreakpointSection = "Debug\\Breakpoints";
constexpr std::size_t kLineBreakpointsRead = 5000;
constexpr std::size_t kTabWidth = 4;

// Gives the key under which scripts, subs and breakpoint names are compared without case. The cast
// to unsigned char is needed because toupper is undefined for negative char values.
std::string debugUpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool isSubNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The sub a line defines: "sub" as a whole word, white space, then a name.
// A '#' ends the line's statements.
std::string findSubDefinition(std::string_view line) {
    // The bound leaves room for "sub" and one blank after it. "  sub Roll(x)" gives "ROLL"; "mysub
    // x" is passed over because a name character precedes the word, and "x = 1 # sub Old" stops at
    // the '#'.
    for (std::size_t i = 0; i + 3 < line.size() && line[i] != '#'; ++i) {
        if (i > 0 && isSubNameCharacter(line[i - 1]))
            continue;
        if (std::tolower(static_cast<unsigned char>(line[i])) != 's' ||
            std::tolower(static_cast<unsigned char>(line[i + 1])) != 'u' ||
            std::tolower(static_cast<unsigned char>(line[i + 2])) != 'b' ||
            !isLineBlank(line[i + 3]))
            continue;
        std::size_t start = i + 3;
        while (start < line.size() && isLineBlank(line[start]))
            ++start;
        std::size_t end = start;
        while (end < line.size() && isSubNameCharacter(line[end]))
            ++end;
        if (end > start)
            return debugUpperName(line.substr(start, end - start));
    }
    return {};
}

bool isDebugStatementLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first != std::string_view::npos && line[first] != '#';
}

bool lineContainsNoCase(std::string_view line, std::string_view text) {
    // An empty search text must be refused here, since std::search would report a match at the
    // start of the line.
    if (text.empty() || text.size() > line.size())
        return false;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(line.begin(), line.end(), text.begin(), text.end(), same) != line.end();
}

} // namespace

void BreakpointNameSet::add(std::string_view name) {
    // The upper-case set decides whether the name is new, and the text keeps the spelling first
    // added: "Main" followed by "MAIN" leaves "Main;". Set and text must change together.
    if (name.empty() || !upperNames_.insert(debugUpperName(name)).second)
        return;
    text_.append(name);
    text_ += ';';
}

void BreakpointNameSet::remove(std::string_view name) {
    if (upperNames_.erase(debugUpperName(name)) == 0)
        return;
    const std::string wanted = debugUpperName(name);
    std::size_t start = 0;
    while (start < text_.size()) {
        const std::size_t end = text_.find(';', start);
        const std::size_t length = (end == std::string::npos ? text_.size() : end) - start;
        // Whole names are compared, so removing "ice" cannot cut into "Dice". Removing "dice" from
        // "Main;Dice;" finds it at 5 and erases five characters, its ';' included.
        if (debugUpperName(std::string_view(text_).substr(start, length)) == wanted) {
            text_.erase(start, length + (end == std::string::npos ? 0 : 1));
            return;
        }
        start += length + 1;
    }
}

bool BreakpointNameSet::contains(std::string_view name) const {
    return !upperNames_.empty() && upperNames_.count(debugUpperName(name)) != 0;
}

void BreakpointNameSet::clear() {
    upperNames_.clear();
    text_.clear();
}

// Going through add drops empty and repeated names: "Main;;main;Dice" is stored as "Main;Dice;".
// The argument must not be a view of this set's own text, which is emptied first.
void BreakpointNameSet::load(std::string_view text) {
    clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        add(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> BreakpointNameSet::names() const {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text_.size()) {
        // The result is not tested for npos because add ends each name with ';'. Without that
        // ending the loop would start over from 0 and never finish.
        const std::size_t end = text_.find(';', start);
        names.push_back(text_.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Returns a view into the script's text, valid only until that text changes. An index out of
// range, or a line that starts at the end of the text, gives an empty view.
std::string_view DebugScript::lineText(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= lines.size())
        return {};
    const DebugLine& entry = lines[static_cast<std::size_t>(line)];
    if (entry.start >= text.size())
        return {};
    return std::string_view(text).substr(entry.start, entry.end - entry.start);
}

std::string DebugScript::subDefinedOn(int line) const {
    for (const auto& [name, index] : subs)
        if (index == line)
            return name;
    return {};
}

// An unchanged text returns early and keeps the table as it is. Otherwise the text is split at LF
// with a preceding CR left out: "a\r\nb" gives the ranges 0-1 and 3-4. A final line break adds no
// empty line.
void setScriptText(DebugScript& script, std::string_view text) {
    if (text == script.text && !script.lines.empty())
        return;
    script.text.assign(text);
    script.subs.clear();
    script.widestLine = 0;
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < text.size() || (start == text.size() && count == 0 && !text.empty())) {
        std::size_t next = text.find('\n', start);
        std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::size_t lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        if (count == script.lines.size())
            script.lines.push_back({});
        // Existing entries are reused and only their ranges overwritten, so a mark stays with its
        // line number, even when other text has moved to that line.
        DebugLine& line = script.lines[count];
        line.start = start;
        line.end = lineEnd;
        script.widestLine = std::max(script.widestLine, lineEnd - start);
        const std::string sub = findSubDefinition(text.substr(start, lineEnd - start));
        if (!sub.empty())
            script.subs.emplace(sub, static_cast<int>(count));
        ++count;
        if (next == std::string_view::npos)
            break;
        start = next + 1;
    }
    // Cuts off leftover entries of a longer earlier text, marks included. This has to precede the
    // loading, which may lengthen the table again.
    script.lines.resize(count);
    loadLineBreakpoints(script);
}

// Only adds marks and never clears one. A mark cleared in memory therefore comes back at the next
// text change unless saveLineBreakpoints ran in between.
void loadLineBreakpoints(DebugScript& script) {
    if (script.name.empty())
        return;
    SettingsBatch settings;
    const std::string saved =
        readSetting(settings, kBreakpointSection, script.name, "", kLineBreakpointsRead);
    std::size_t start = 0;
    while (start < saved.size()) {
        std::size_t end = saved.find(',', start);
        if (end == std::string::npos)
            end = saved.size();
        int number = 0;
        const char* first = saved.data() + start;
        const auto [stop, error] = std::from_chars(first, saved.data() + end, number);
        // A number can only mark a line the text could have.
        if (error == std::errc() && stop != first && number >= 1 &&
            static_cast<std::size_t>(number) <= script.text.size() + 1) {
            // A saved number beyond the table adds lines that are empty and lie at the end of the
            // text, so the breakpoint is kept.
            if (static_cast<std::size_t>(number) > script.lines.size())
                script.lines.resize(static_cast<std::size_t>(number),
                                    {script.text.size(), script.text.size(), 0});
            script.lines[static_cast<std::size_t>(number) - 1].flags |= kDebugLineBreakpoint;
        }
        start = end + 1;
    }
}

void saveLineBreakpoints(const DebugScript& script) {
    if (script.name.empty())
        return;
    std::string numbers;
    for (std::size_t i = 0; i < script.lines.size(); ++i) {
        if ((script.lines[i].flags & kDebugLineBreakpoint) == 0)
            continue;
        if (!numbers.empty())
            numbers += ',';
        numbers += std::to_string(i + 1);
    }
    // An empty list is written as well, so that breakpoints saved earlier do not return at the
    // next load.
    SettingsBatch settings;
    writeSetting(settings, kBreakpointSection, script.name, numbers.c_str());
}

std::string expandDebugTabs(std::string_view line) {
    std::string expanded;
    expanded.reserve(line.size());
    for (char c : line) {
        // The length built so far is the current column: in "ab\tc" the tab stands at column 2 and
        // adds two spaces.
        if (c == '\t')
            expanded.append(kTabWidth - expanded.size() % kTabWidth, ' ');
        else
            expanded += c;
    }
    return expanded;
}

std::size_t debugCharacterAtColumn(std::string_view line, std::size_t column) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Has to advance tabs exactly as expandDebugTabs does. In "ab\tc" columns 2 and 3 both
        // give index 2, the tab, and column 4 gives index 3.
        const std::size_t next = line[i] == '\t' ? (at / kTabWidth + 1) * kTabWidth : at + 1;
        if (column < next)
            return i;
        at = next;
    }
    return line.size();
}

DebugScript& DebugScriptRegistry::registerScript(std::string_view name, std::string_view text) {
    const std::string key = debugUpperName(name);
    auto found = scripts_.find(key);
    if (found == scripts_.end()) {
        found = scripts_.emplace(key, DebugScript{}).first;
        // The name must be set before setScriptText, which looks up the saved breakpoints under
        // it. Later registrations keep this first spelling.
        found->second.name.assign(name);
    }
    setScriptText(found->second, text);
    // Sub marks come from the name set, not from the saved line numbers, so they are applied again
    // once the new definitions are known.
    for (const std::string& sub : subBreakpoints_.names())
        subMark(sub, true);
    // Pointers into the map stay valid when further scripts are added. The execution and caret
    // lines are not reset here, so users of the caret must check it against the table.
    current_ = &found->second;
    return found->second;
}

DebugScript* DebugScriptRegistry::find(std::string_view name) const {
    const auto found = scripts_.find(debugUpperName(name));
    return found == scripts_.end() ? nullptr : const_cast<DebugScript*>(&found->second);
}

bool DebugScriptRegistry::selectDebugScript(std::string_view name) {
    // Selecting the current script again keeps its execution and caret lines; findTextInScript
    // relies on this to continue from the previous hit.
    if (current_ != nullptr && debugUpperName(current_->name) == debugUpperName(name))
        return true;
    DebugScript* script = find(name);
    if (script == nullptr) {
        std::string path;
        std::error_code error;
        std::string text;
        if (!scriptFilePath(name, path) || !std::filesystem::is_regular_file(path, error) ||
            !loadScriptText(path, text)) {
            // The length is passed along with the name because a string_view need not end in a
            // null character.
            showMessageCaption(nullptr, "Can't Find Script", kMessageOk,
                               "Can't find script %.*s.\r\n\r\nThe debugger should be opened "
                               "before any character sheets you wish to debug.",
                               static_cast<int>(name.size()), name.data());
            return false;
        }
        script = &registerScript(name, text);
    }
    current_ = script;
    executionLine_ = 0;
    caretLine_ = -1;
    return true;
}

void DebugScriptRegistry::clearCurrent() {
    current_ = nullptr;
    executionLine_ = 0;
    caretLine_ = -1;
}

void DebugScriptRegistry::showLine(std::string_view name, int line) {
    if (!selectDebugScript(name))
        return;
    executionLine_ = line;
    caretLine_ = line;
}

void DebugScriptRegistry::setCaretLine(int line) {
    // A line outside the table leaves the caret where it was.
    if (current_ != nullptr && line >= 0 && static_cast<std::size_t>(line) < current_->lines.size())
        caretLine_ = line;
}

void DebugScriptRegistry::toggleBreakpoint() {
    if (current_ == nullptr || caretLine_ < 0 ||
        static_cast<std::size_t>(caretLine_) >= current_->lines.size() ||
        !isDebugStatementLine(current_->lineText(caretLine_)))
        return;
    DebugLine& line = current_->lines[static_cast<std::size_t>(caretLine_)];
    const std::string sub = current_->subDefinedOn(caretLine_);
    // A marked sub line loses both kinds of mark, and its sub leaves the set and is unmarked in
    // every script. If the line no longer defines a sub, only its own marks are cleared.
    if ((line.flags & kDebugSubBreakpoint) != 0) {
        line.flags &= ~(kDebugSubBreakpoint | kDebugLineBreakpoint);
        if (!sub.empty())
            removeSubBreakpoint(sub);
    } else if (!sub.empty()) {
        addSubBreakpoint(sub);
        // The sub breakpoint takes the place of a line breakpoint on the same line.
        line.flags &= ~kDebugLineBreakpoint;
    } else {
        line.flags ^= kDebugLineBreakpoint;
    }
}

// Changes only the marks, not the set of names. addSubBreakpoint and removeSubBreakpoint do both,
// which keeps scripts registered later in agreement.
void DebugScriptRegistry::subMark(std::string_view name, bool on) {
    const std::string key = debugUpperName(name);
    for (auto& [unused, script] : scripts_) {
        const auto found = script.subs.find(key);
        if (found == script.subs.end())
            continue;
        unsigned& flags = script.lines[static_cast<std::size_t>(found->second)].flags;
        flags = on ? (flags | kDebugSubBreakpoint) : (flags & ~kDebugSubBreakpoint);
    }
}

void DebugScriptRegistry::addSubBreakpoint(std::string_view name) {
    subBreakpoints_.add(name);
    subMark(name, true);
}

void DebugScriptRegistry::removeSubBreakpoint(std::string_view name) {
    subBreakpoints_.remove(name);
    subMark(name, false);
}

void DebugScriptRegistry::removeLineBreakpoint(std::string_view name, int line) {
    DebugScript* script = find(name);
    if (script != nullptr && line >= 1 && static_cast<std::size_t>(line) <= script->lines.size())
        script->lines[static_cast<std::size_t>(line) - 1].flags &= ~kDebugLineBreakpoint;
}

// Clears both kinds of mark in memory only. Names still in the sub breakpoint set are marked again
// by the next registerScript, and the saved line numbers stay until they are written anew.
void DebugScriptRegistry::clearAllMarks() {
    for (auto& [unused, script] : scripts_)
        for (DebugLine& line : script.lines)
            line.flags = 0;
}

std::vector<std::string> DebugScriptRegistry::lineBreakpointEntries() const {
    std::vector<std::string> entries;
    for (const auto& [unused, script] : scripts_)
        for (std::size_t i = 0; i < script.lines.size(); ++i)
            if ((script.lines[i].flags & kDebugLineBreakpoint) != 0)
                entries.push_back(script.name + ": " + std::to_string(i + 1));
    return entries;
}

int DebugScriptRegistry::findTextInScript(std::string_view name, std::string_view text) {
    if (!selectDebugScript(name) || current_->lines.empty())
        return -1;
    showHourglass(true);
    const int count = static_cast<int>(current_->lines.size());
    // Starts below the caret, wraps round and tries the caret's own line last: with 5 lines and
    // the caret on 3 the order is 4, 0, 1, 2, 3. The remainder also brings a caret beyond the
    // table back into range.
    const int first = caretLine_ < 0 ? 0 : (caretLine_ + 1) % count;
    int found = -1;
    for (int step = 0; step < count && found < 0; ++step) {
        const int line = (first + step) % count;
        if (lineContainsNoCase(current_->lineText(line), text))
            found = line;
    }
    showHourglass(false);
    // A failed search leaves the caret in place.
    if (found >= 0)
        caretLine_ = found;
    return found;
}

void DebugScriptRegistry::saveAllLineBreakpoints() const {
    for (const auto& [unused, script] : scripts_)
        saveLineBreakpoints(script);
}
