#pragma once
// The sample files tests read (the test target defines VELL_SAMPLES_DIR), and
// a data sheet read from bytes as the sample file of that name.

#include "datasheets/data_sheet_reader.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/sheet_release.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readSampleFile(const std::string& name) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The reader's result; registryLoad as readDataSheet takes it.
inline bool readSampleDataSheet(const std::string& bytes, const std::string& name,
                                GameSystemList& into, bool registryLoad, int32_t& serial) {
    MemoryFileTarget input(bytes);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = name;
    record.path = std::string(VELL_SAMPLES_DIR) + "/" + name;
    KeywordFileContext context;
    context.file = &input;
    int32_t level = 0;
    const bool read = readDataSheet(record, context, into, serial, registryLoad, level);
    freeCharacterSheetData(record);
    return read;
}
