#pragma once
// The sample files, and the sample character with many more skills, for the
// benchmarks that run the sample filters (the target defines
// VELL_SAMPLES_DIR).

#include <fstream>
#include <sstream>
#include <string>

inline std::string readSample(const std::string& name) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A skill of the number, of the form the sample's own skills take.
inline std::string addedSkillLine(int number) {
    const std::string n = std::to_string(number);
    return "item Skill" + n + " varname skill" + n + " cat Skills formula \"x*2\" level " +
           std::to_string(number % 4 + 1) + " cost 4";
}

// The sample character with that many more skills in its Skills list, each
// the line skillLine gives for its number.
template <typename SkillLine>
std::string sampleCharacterWithSkills(int skills, SkillLine skillLine) {
    std::string text = readSample("tamsin.chr");
    std::string added;
    for (int i = 0; i < skills; ++i)
        added += skillLine(i) + "\n";
    text.insert(text.find("sublist Lore"), added);
    return text;
}
