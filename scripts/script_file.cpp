/*
 * Loads a script into memory and reads it up to where its body begins. The version text must come
 * first, then header statements in whatever order, until a token that is none of these; its offset
 * and line are left for running the body. The script's name and line go into the shared run state,
 * so reading a header changes that state. File names given by scripts are checked and joined to
 * the source folder, and list files are read line by line.
 */
#include "scripts/script_file.h"

#include "scripts/script_debug_hooks.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "scripts/script_skip.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace {

constexpr const char* kScriptVersion = "Conversion script v. 1";
// The game-system names of a header, with their terminator.
constexpr std::size_t kGameSystemBuffer = 24;

bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int readHeaderStatements(const char* start, ScriptHeader& header) {
    ScriptRunState& state = scriptRunState();
    std::string token;
    int code = 0;
    const char* position = readToken(start, token, kScriptBufferSize, code);
    if (position == nullptr)
        return 0;
    if (!equalTextNoCase(token, kScriptVersion)) {
        scriptError("The file %s is not formatted as a script.", state.scriptName.c_str());
        return 0;
    }
    for (;;) {
        const char* before = position;
        // The header has no closing mark: the first token that is no header statement already
        // belongs to the body. Place and line are kept before each read so that the default case
        // can step back.
        const int lineBefore = state.line;
        position = readToken(position, token, kScriptBufferSize, code);
        if (position == nullptr)
            return 0;
        switch (code) {
        case kScriptConvlevels:
            // The first number is the source level, the second the destination level; atoi makes 0
            // of a token that is no number.
            for (int* level : {&header.fromLevel, &header.toLevel}) {
                position = readToken(position, token, kScriptBufferSize, code);
                if (position == nullptr)
                    return 0;
                *level = std::atoi(token.c_str());
            }
            break;
        case kScriptGamesystem:
            for (std::string* name : {&header.sourceGameSystem, &header.destinationGameSystem}) {
                position = readToken(position, token, kGameSystemBuffer, code);
                if (position == nullptr)
                    return 0;
                if (code != kScriptValue) {
                    scriptError("Game system string expected");
                    return 0;
                }
                *name = token;
            }
            break;
        case kScriptTitle:
            position = readToken(position, token, kScriptBufferSize, code);
            if (position == nullptr)
                return 0;
            if (code != kScriptValue) {
                scriptError("Script title expected.");
                return 0;
            }
            header.title = token;
            break;
        case kScriptMenuitem:
        case kScriptSubmenu:
            position = parseScriptMenu(position, code, header.menus.emplace_back());
            if (position == nullptr)
                return 0;
            break;
        case kScriptSemicolon:
            break;
        default:
            state.line = lineBefore;
            // An offset stays right when the header is copied or moved, where a pointer would not.
            // It counts from header.text, so start must be that string's first character.
            header.bodyStart = static_cast<std::size_t>(before - header.text.c_str());
            return 1;
        }
    }
}

} // namespace

bool loadScriptText(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        showMessage("Conversion script %s doesn't exist", path.c_str());
        return false;
    }
    // Binary mode keeps the count of bytes read equal to the size on disk, which the test after
    // fread relies on.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        showMessage("Can't open script file %s", path.c_str());
        return false;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        showMessage("Read error on conversion script %s", path.c_str());
        return false;
    }
    try {
        text.assign(static_cast<std::size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
    if (std::fread(text.data(), 1, text.size(), file.get()) != text.size()) {
        text.clear();
        showMessage("Read error on conversion script %s", path.c_str());
        return false;
    }
    return true;
}

int readScriptHeader(const std::string& path, ScriptHeader& header) {
    // Statements set only the fields they name, and menus are appended, so a record used before
    // would keep old values. readScriptHeaderText makes no such reset, since its text is already
    // in the record.
    header = ScriptHeader();
    if (!loadScriptText(path, header.text))
        return 0;
    debugRegisterScript(fileNamePart(path), header.text);
    return readScriptHeaderText(fileNamePart(path), header);
}

int readScriptHeaderText(std::string_view name, ScriptHeader& header) {
    ScriptRunState& state = scriptRunState();
    state.scriptName = std::string(name);
    state.line = 1;
    return readHeaderStatements(header.text.c_str(), header);
}

bool scriptFilePath(std::string_view name, std::string& path) {
    // A colon anywhere refuses the name, so "c:list.txt" fails even where it counts as relative.
    if (name.empty() || !isRelativePath(name) || name.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Each part between separators is compared whole: "a/../b" is refused at its second part,
    // while "notes..txt" is one part and passes.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isPathSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    path = joinFilePath(shellDirectories().source, name);
    return true;
}

int CommentLineReader::readLine(std::string& line) {
    std::string raw;
    // The file is open in binary, so a line may still end in a carriage return, which the trimming
    // takes off: "  Sword # sharp" gives "Sword". At the end of the file the caller's line is left
    // as it was.
    while (std::getline(file_, raw)) {
        const std::size_t comment = raw.find('#');
        if (comment != std::string::npos)
            raw.erase(comment);
        std::size_t first = 0;
        while (first < raw.size() && isLineBlank(raw[first]))
            ++first;
        std::size_t last = raw.size();
        while (last > first && isLineBlank(raw[last - 1]))
            --last;
        if (last > first) {
            line = raw.substr(first, last - first);
            return 1;
        }
    }
    return 0;
}
