#pragma once
// The items of the large character sheets that benchmarks and memory tests
// generate: Skill<i> with its own variable, a cost formula that reads the
// shared value "base", a level from 1 to 9, a requirement of the skill
// before it (Skill<i/2>) and notes. The sheet around them, with its "list
// Skills" and the definition of "base", is the caller's.

#include <string>

inline std::string generatedSkillItems(int items) {
    std::string text;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        text += "item Skill" + n + " varname v" + n + " cat Skills formula \"x*2+base\" level \"" +
                std::to_string(i % 9 + 1) + "\" prereq \"Skill" + std::to_string(i / 2) +
                "\" notes \"plain\"\n";
    }
    return text;
}
