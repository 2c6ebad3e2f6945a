// Makes an installer: a copy of setup with a payload appended, from the
// update information and the files named on the command line.
//
//   setup_pack STUB OUTPUT UPDATE_INFO [--signature NAME=FILE]... [NAME=FILE]...
//
// --signature adds a [Files] line that recognises a previous installation by
// the first words of FILE, installed there as NAME.

#include "setup/payload_writer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ull;

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Converts to a count of 100-nanosecond ticks from 1601: one second past 1970 adds 10000000,
// giving 116444736010000000. A time before 1970 has a negative count, which the wrapping unsigned
// addition still turns into the right value.
std::uint64_t windowsFileTime(const std::string& path) {
    auto written = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    auto ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count() /
        100;
    return kUnixEpochTicks + static_cast<std::uint64_t>(ticks);
}

void splitAssignment(const std::string& argument, std::string& name, std::string& path) {
    // The first equals sign splits, so a path may contain one but a name may not: a=b=c gives a
    // and b=c. An empty path passes here and fails once the file is used.
    std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::runtime_error("expected NAME=FILE: " + argument);
    name = argument.substr(0, equals);
    path = argument.substr(equals + 1);
}

// Reads every input before opening the output, so a missing input leaves an existing OUTPUT
// untouched. Wrong usage returns 2; other failures throw, and main turns them into 1.
int pack(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: setup_pack STUB OUTPUT UPDATE_INFO "
                             "[--signature NAME=FILE]... [NAME=FILE]...\n");
        return 2;
    }
    std::string stub = readWholeFile(argv[1]);
    std::string output = argv[2];
    // The update information has to be the first record, where openPayload looks for it.
    std::vector<PayloadRecord> records(1);
    records[0].name = "update.ini";
    records[0].data = readWholeFile(argv[3]);
    records[0].fileTime = windowsFileTime(argv[3]);
    std::string signatures;
    for (int i = 4; i < argc; ++i) {
        std::string argument = argv[i];
        std::string name;
        std::string path;
        // With nothing after it, --signature falls through to splitAssignment and is rejected for
        // lacking an equals sign.
        if (argument == "--signature" && i + 1 < argc) {
            splitAssignment(argv[++i], name, path);
            // The file is read just for its first words; it does not become a record.
            std::string line = signatureLine(name, readWholeFile(path));
            if (line.empty())
                throw std::runtime_error("too short for a signature: " + path);
            signatures += line + "\n";
            continue;
        }
        splitAssignment(argument, name, path);
        records.push_back({name, windowsFileTime(path), readWholeFile(path)});
    }
    // The leading newline ends a last line that has none.
    if (!signatures.empty())
        records[0].data += "\n[Files]\n" + signatures;

    std::random_device random;
    std::string payload = buildPayload(records, random(), stub.size());
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << stub << payload;
    // Closing flushes, so a write error that shows only then is still caught by the test below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return pack(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "setup_pack: %s\n", error.what());
        return 1;
    }
}
