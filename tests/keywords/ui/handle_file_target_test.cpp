/*
 * Writes a small binary keyword file through a Windows file handle and reads it back through the
 * same handle and context. Flushing and rewinding have to come between the two halves, since both
 * share one file position.
 */
#include "keywords/keyword_file.h"
#include "keywords/ui/handle_file_target.h"

#include <gtest/gtest.h>
#include <string>

TEST(HandleFileTarget, KeywordFileThroughAWindowsFileHandle) {
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "kwf", 0, path), 0u);
    // The file deletes itself when its handle is closed, so CloseHandle at the end is the whole
    // clean-up.
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HandleFileTarget target(file);

    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    context.binary = true;
    const std::string picture(3000, '\x7f');
    EXPECT_EQ(writeInt32(context, static_cast<std::int32_t>(kKeywordFileMagic)), kTokenOk);
    EXPECT_EQ(writeString(context, "name"), kTokenOk);
    EXPECT_EQ(writeRawBytes(context, picture.data(), picture.size()), kTokenOk);
    EXPECT_EQ(flushWriteBuffer(context), kTokenOk);

    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    // Four bytes of magic, six for "name" (its letters and two more) and the 3000 raw ones.
    EXPECT_EQ(target.remaining(), 4 + 6 + 3000);
    beginKeywordRead(context, &target);
    ASSERT_EQ(probeBinaryMagic(context), kTokenOk);
    EXPECT_TRUE(context.binary);
    char word[8];
    EXPECT_EQ(readStringToken(context, word, sizeof word), kTokenOk);
    EXPECT_STREQ(word, "name");
    std::string back(picture.size(), '\0');
    EXPECT_EQ(readRawBytes(context, back.data(), back.size()), kTokenOk);
    EXPECT_EQ(back, picture);
    // Nothing may be left over once the picture is read.
    EXPECT_EQ(readRawBytes(context, back.data(), 1), kTokenEndOfFile);
    CloseHandle(file);
}
