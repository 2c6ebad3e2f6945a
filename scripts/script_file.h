#pragma once
// Script files: loading a script, reading its header, the folder scripts
// name their files in, and a line reader for list files.

#include "scripts/script_menus.h"

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

struct ScriptHeader {
    std::string text;
    std::string sourceGameSystem;
    std::string destinationGameSystem;
    std::string title;
    int fromLevel = 0;
    int toLevel = 0;
    std::size_t bodyStart = 0;         // offset in text of the first body statement
    std::vector<ScriptMenuNode> menus; // the menu a menu script declares
};

// Loads the script file at path and reads its header. 1, 0 after its own
// message.
int readScriptHeader(const std::string& path, ScriptHeader& header);

// Reads the header of a script whose text header.text holds already; name
// stands for the script in messages. 1, 0 after its own message.
int readScriptHeaderText(std::string_view name, ScriptHeader& header);

// Reads the whole file; false after a message.
bool loadScriptText(const std::string& path, std::string& text);

// The path of a file a script names, in the source directory: the name must
// be relative and stay inside it (no "..", no drive, no root). False when it
// does not; nothing is reported.
bool scriptFilePath(std::string_view name, std::string& path);

// Lines of a list file, with "#" comments cut, trimmed, empty ones passed.
class CommentLineReader {
  public:
    explicit CommentLineReader(const std::string& path) : file_(path, std::ios::binary) {}
    bool isOpen() const { return file_.is_open(); }
    // 1 and the next line, or 0 at the end of the file.
    int readLine(std::string& line);

  private:
    std::ifstream file_;
};
