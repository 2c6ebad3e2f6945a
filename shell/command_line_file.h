#pragma once
// The file the program's command line names, and whether to print it.

#include <string>
#include <string_view>

struct CommandLineFile {
    std::string path;
    bool print = false; // "/p" before the name
};

// The name may be quoted. A relative name is taken from the folder the
// program was started in, not from the current folder, which start-up has
// changed to the one kept from the last run by then.
CommandLineFile readCommandLineFile(std::string_view commandLine, std::string_view startFolder);
