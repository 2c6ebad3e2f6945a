// What a read print template holds in memory for each byte of its file,
// counted by this program's own operator new: a file of the smallest
// objects or of empty pages must not cost many times its size.

#include "printing/print_template_reader.h"
#include "tests/printing/prt_bytes.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

struct HostileFile {
    const char* name;
    std::string bytes;
    std::size_t pages;
    std::size_t objectsOnLastPage;
};

} // namespace

TEST(PrintTemplateMemory, TheSmallestObjectsAndPagesHoldAFewBytesPerByteOfFile) {
    // As many objects as a template may hold, each as short as the file
    // allows; as many pages as a page count (a 16-bit word) can name.
    const int fullPages = static_cast<int>(kMaxTemplateObjects / kMaxPageObjects);
    const int mostPages = std::numeric_limits<int16_t>::max();
    const HostileFile files[] = {
        {"rectangles", pagesOfRectangles(fullPages), std::size_t(fullPages), kMaxPageObjects},
        {"text with a style code that sets nothing",
         pagesOfObjects(fullPages, kObjectText, {kCodeObjectStyle}), std::size_t(fullPages),
         kMaxPageObjects},
        {"empty pages", emptyPages(mostPages), std::size_t(mostPages), 0},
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
            ASSERT_EQ(read->pages.size(), hostile.pages);
            EXPECT_EQ(read->pages.back().objects().size(), hostile.objectsOnLastPage);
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
