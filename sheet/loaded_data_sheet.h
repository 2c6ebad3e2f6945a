#pragma once
// One data sheet loaded into a game system, in the order the loads completed.

#include <cstdint>
#include <list>
#include <string>

struct LoadedDataSheet {
    uint32_t serial = 0;  // the load serial stamped on everything it contributed
    std::string helpFile; // at most 259 characters; empty when it names none
    int32_t level = 0;
    std::string fileName; // the file-name part of its path
};

using LoadedDataSheetList = std::list<LoadedDataSheet>;
