// herocv: the sample external converter. It turns a ".hero" file, lines of
// "Key=Value" written by some other program, into an Emberfall character
// sheet: the template emberfall.cst from the converter's own folder with the
// hero's player filled in.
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
constexpr const char* kPlayerField = "edittext \"\" 56 28 120 14 player";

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

// The value of "Player=" in the hero file; empty when it has none.
std::string readPlayer(std::istream& hero) {
    std::string line;
    for (std::size_t count = 0; count < kMaxLines && std::getline(hero, line); ++count) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && trimmed(line.substr(0, equals)) == "Player")
            return trimmed(line.substr(equals + 1));
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: herocv <hero file> <sheet to write> <error file>\n";
        return 2;
    }
    const char* errorFile = argv[3];
    std::ifstream hero(argv[1], std::ios::binary);
    if (!hero)
        return fail(errorFile, std::string("Cannot read ") + argv[1] + ".");
    const std::string player = readPlayer(hero);
    if (player.empty())
        return fail(errorFile, "The hero file names no Player.");
    if (player.size() > kMaxValue || player.find('"') != std::string::npos)
        return fail(errorFile, "The hero file's Player is not a name.");

    std::ifstream templateFile(folderOf(argv[0]) + "emberfall.cst", std::ios::binary);
    std::ostringstream text;
    text << templateFile.rdbuf();
    std::string sheet = text.str();
    const std::size_t field = sheet.find(kPlayerField);
    if (!templateFile || field == std::string::npos)
        return fail(errorFile, "The template emberfall.cst is missing or has no player field.");
    sheet.replace(field, std::string(kPlayerField).size(),
                  "edittext \"" + player + "\" 56 28 120 14 player");
    std::ofstream out(argv[2], std::ios::binary);
    if (!(out << sheet))
        return fail(errorFile, std::string("Cannot write ") + argv[2] + ".");
    return 0;
}
