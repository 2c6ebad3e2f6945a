// What a read group file holds in memory for each byte of the file, counted
// by this program's own operator new: a file of short lines must not cost
// many times its size.

#include "files/group_file.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

TEST(GroupFileMemory, AGroupOfShortLinesHoldsAFewBytesPerByteOfFile) {
    // The shortest distinct lines cost the most per byte.
    std::string text = "?filelist 1\r\n";
    for (int i = 0; i < 80000; ++i)
        text += "s" + std::to_string(i) + "\r\n";
    const std::string path =
        (std::filesystem::temp_directory_path() / "vell-short-lines.group").string();
    std::ofstream(path, std::ios::binary) << text;
    MessageRecorder messages;
    const std::size_t before = heldBytes();
    markHeldBytes();
    {
        GroupFileContents group;
        ASSERT_TRUE(readGroupFile(path, "short-lines.group", {}, group));
        EXPECT_EQ(group.entries.size(), 80000u);
        const double file = static_cast<double>(text.size());
        const double held = static_cast<double>(heldBytes() - before) / file;
        const double peak = static_cast<double>(peakHeldBytes() - before) / file;
        std::printf("bytes per byte of file: %.2f held, %.2f at the peak of reading\n", held, peak);
        EXPECT_LE(held, 4.0);
        EXPECT_LE(peak, 6.0);
    }
    std::remove(path.c_str());
}
