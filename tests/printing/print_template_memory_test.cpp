// What a read print template holds in memory for each byte of its file,
// counted by this program's own operator new: a template of the smallest
// objects must not cost many times its size.

#include "printing/print_template_reader.h"
#include "tests/printing/prt_bytes.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

TEST(PrintTemplateMemory, TheSmallestObjectsHoldAFewBytesPerByteOfFile) {
    // As many objects as a template may hold, each as short as the file allows.
    const std::string bytes =
        pagesOfRectangles(static_cast<int>(kMaxTemplateObjects / kMaxPageObjects));
    const std::string path =
        (std::filesystem::temp_directory_path() / "vell-smallest-objects.prt").string();
    std::ofstream(path, std::ios::binary) << bytes;
    MessageRecorder messages;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    const std::size_t before = heldBytes();
    markHeldBytes();
    {
        auto read = readPrintTemplate(file, "smallest.prt");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->pages.back()->objects.size(), kMaxPageObjects);
        const double size = static_cast<double>(bytes.size());
        const double held = static_cast<double>(heldBytes() - before) / size;
        const double peak = static_cast<double>(peakHeldBytes() - before) / size;
        std::printf("bytes per byte of file: %.2f held, %.2f at the peak of reading\n", held, peak);
        EXPECT_LE(held, 7.0);
        EXPECT_LE(peak, 8.0);
    }
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_TRUE(messages.texts().empty());
}
