// What a read names file holds in memory for each byte of the file, counted
// by this program's own operator new: a file of tiny records must not cost
// many times its size.

#include "shell/name_file.h"
#include "tests/shell/name_file_bytes.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

TEST(NameFileMemory, TinyRecordsHoldAFewBytesPerByteOfFile) {
    std::vector<NameEntry> names;
    for (int i = 0; i < 200000; ++i)
        names.push_back({"n" + std::to_string(i % 10), {1}, ""});
    const std::vector<unsigned char> bytes =
        namesFileBytes({"", "Hillfolk", "Female"}, 1, names, "");
    names = {};
    const std::string path = (std::filesystem::temp_directory_path() / "vell-tiny.nam").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    MessageRecorder messages;
    const std::size_t before = heldBytes();
    markHeldBytes();
    {
        NameFile file;
        ASSERT_EQ(readNamesFile(path, file), 1);
        EXPECT_EQ(file.names.size(), 200000u);
        const double size = static_cast<double>(bytes.size());
        const double held = static_cast<double>(heldBytes() - before) / size;
        const double peak = static_cast<double>(peakHeldBytes() - before) / size;
        std::printf("bytes per byte of file: %.2f held, %.2f at the peak of reading\n", held, peak);
        EXPECT_LE(held, 2.5);
        EXPECT_LE(peak, 5.0);
    }
    std::remove(path.c_str());
}
