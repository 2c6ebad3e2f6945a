// What a read macro data sheet holds in memory for each byte of the file,
// counted by this program's own operator new.

#include "tests/mds/mds_test_files.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <cstdio>
#include <string>

// The text is half categories with a call and half empty sublists, so both small leaves and bare
// folders weigh on the result.
TEST_F(MdsTest, ADocumentHoldsAFewBytesPerByteOfFile) {
    std::string text = kMdsHead;
    for (int i = 0; i < 20000; ++i)
        text += "cat C" + std::to_string(i) + "\r\n\t$$skill\tS" + std::to_string(i) +
                "\tv\tCraft\t2\r\n\tend\r\n";
    text += "cat Wide\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "\tsublist S" + std::to_string(i) + "\r\n\t\tmemlist\r\n\t\tend\r\n";
    text += "\tend\r\nend\r\n";
    MessageRecorder recorder;
    // Taken once the text is built, so the text itself drops out of the differences below.
    const std::size_t before = heldBytes();
    markHeldBytes();
    {
        MacroDataSheet document;
        ASSERT_TRUE(readMds(document, text));
        const double file = static_cast<double>(text.size());
        // Measured while the document is still alive. With the limits below, a file of 1,000,000
        // bytes may hold 8,000,000 and touch 12,000,000 while being read.
        const double held = static_cast<double>(heldBytes() - before) / file;
        const double peak = static_cast<double>(peakHeldBytes() - before) / file;
        std::printf("bytes per byte of file: %.2f held, %.2f at the peak of reading\n", held, peak);
        EXPECT_LE(held, 8.0);
        EXPECT_LE(peak, 12.0);
    }
}
