// herocv: the sample external converter. It turns a ".hero" file, lines of
// "Key=Value" written by some other program, into an Emberfall character
// sheet: the template emberfall.cst from the converter's own folder with the
// hero's name and player filled in.
//
//   herocv <hero file> <sheet to write> <error file>
//
// It ends with 0 when the sheet is written; otherwise with 1, after writing
// one line that says why into the error file.

#include <cstddef>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kMaxLines = 1000;
constexpr std::size_t kMaxValue = 100;
constexpr const char* kEmptyEditField = "edittext \"\" ";

// The keys of the hero file and the template's edit fields they fill.
struct HeroField {
    const char* key;
    const char* variable;
};
constexpr HeroField kHeroFields[] = {{"Hero", "Name"}, {"Player", "player"}};

int fail(const char* errorFile, const std::string& why) {
    std::ofstream(errorFile, std::ios::binary) << why << "\r\n";
    return 1;
}

std::string folderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of "key=" in the hero file; empty when it has none.
std::string readValue(const std::string& hero, const std::string& key) {
    std::istringstream lines(hero);
    std::string line;
    for (std::size_t count = 0; count < kMaxLines && std::getline(lines, line); ++count) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && trimmed(line.substr(0, equals)) == key)
            return trimmed(line.substr(equals + 1));
    }
    return {};
}

// Puts the value into the template's empty edit field of the variable, when
// it has one.
void fillField(std::string& sheet, const std::string& variable, const std::string& value) {
    const std::string empty = kEmptyEditField;
    for (std::size_t at = sheet.find(empty); at != std::string::npos;
         at = sheet.find(empty, at + 1)) {
        const std::string line = trimmed(sheet.substr(at, sheet.find('\n', at) - at));
        const std::string ending = " " + variable;
        if (line.size() > ending.size() &&
            line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
            sheet.insert(at + empty.size() - 2, value);
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: herocv <hero file> <sheet to write> <error file>\n";
        return 2;
    }
    const char* errorFile = argv[3];
    std::ifstream heroFile(argv[1], std::ios::binary);
    if (!heroFile)
        return fail(errorFile, std::string("Cannot read ") + argv[1] + ".");
    std::ostringstream heroText;
    heroText << heroFile.rdbuf();
    const std::string hero = heroText.str();
    if (readValue(hero, "Player").empty())
        return fail(errorFile, "The hero file names no Player.");

    std::ifstream templateFile(folderOf(argv[0]) + "emberfall.cst", std::ios::binary);
    std::ostringstream text;
    text << templateFile.rdbuf();
    std::string sheet = text.str();
    if (!templateFile)
        return fail(errorFile, "The template emberfall.cst is missing.");
    for (const HeroField& field : kHeroFields) {
        const std::string value = readValue(hero, field.key);
        if (value.empty())
            continue;
        if (value.size() > kMaxValue || value.find('"') != std::string::npos)
            return fail(errorFile, std::string("The hero file's ") + field.key + " is not a name.");
        fillField(sheet, field.variable, value);
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!(out << sheet))
        return fail(errorFile, std::string("Cannot write ") + argv[2] + ".");
    return 0;
}
