#pragma once
// Reading and writing macro data sheets from and to bytes in memory.

#include "datasheets/data_sheet_reader.h"
#include "keywords/keyword_file_target.h"
#include "mds/macro_data_sheet.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// The header every test file starts with.
inline const std::string kMdsHead = "\"Macro Data Sheet file v. 1\" gamesystem Emberfall\r\n";

inline bool readMds(MacroDataSheet& document, const std::string& bytes, bool merge = false) {
    MemoryFileTarget input(bytes);
    KeywordFileContext context;
    context.file = &input;
    return readMacroDataSheet(document, context, merge);
}

inline std::string writeMds(MacroDataSheet& document) {
    MemoryFileTarget output;
    KeywordFileContext context;
    context.file = &output;
    EXPECT_TRUE(writeMacroDataSheet(document, context));
    return output.takeBytes();
}

// Reading leaves game systems behind in the program-wide list. Include
// files are found beside a document named without a directory in the
// working directory, which a test may change; the Windows build reads such
// paths the same way.
class MdsTest : public testing::Test {
  protected:
    void TearDown() override {
        freeAllGameSystems();
        std::filesystem::current_path(savedDirectory_);
    }
    std::filesystem::path savedDirectory_ = std::filesystem::current_path();
};
