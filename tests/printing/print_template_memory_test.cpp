// What a read print template holds in memory for each byte of its file,
// counted by this program's own operator new: a file of the smallest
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

namespace {

struct HostileFile {
    const char* name;
    std::string bytes;
};

} // namespace

TEST(PrintTemplateMemory, TheSmallestObjectsHoldAFewBytesPerByteOfFile) {
    // As many objects as a template may hold, each as short as the file allows.
    const int fullPages = static_cast<int>(kMaxTemplateObjects / kMaxPageObjects);
    const HostileFile files[] = {
        {"rectangles", pagesOfRectangles(fullPages)},
        {"text with a style code that sets nothing",
         pagesOfObjects(fullPages, kObjectText, {kCodeObjectStyle})},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / "vell-smallest-objects.prt").string();
    for (const HostileFile& hostile : files) {
        SCOPED_TRACE(hostile.name);
        std::ofstream(path, std::ios::binary) << hostile.bytes;
        MessageRecorder messages;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(file);
        const std::size_t before = heldBytes();
        markHeldBytes();
        {
            auto read = readPrintTemplate(file, "smallest.prt");
            ASSERT_TRUE(read);
            EXPECT_EQ(read->pages.back()->objects.size(), kMaxPageObjects);
            const double size = static_cast<double>(hostile.bytes.size());
            const double held = static_cast<double>(heldBytes() - before) / size;
            const double peak = static_cast<double>(peakHeldBytes() - before) / size;
            std::printf("%s: bytes per byte of file: %.2f held, %.2f at the peak of reading\n",
                        hostile.name, held, peak);
            EXPECT_LE(held, 7.0);
            EXPECT_LE(peak, 8.0);
        }
        std::fclose(file);
        EXPECT_TRUE(messages.texts().empty());
    }
    std::remove(path.c_str());
}
