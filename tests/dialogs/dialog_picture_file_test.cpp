/*
 * Checks the two directions between picture names and files: resolving a name to a full path, and
 * reducing a chosen file to a name relative to the source directory. Both functions return an
 * optional that is empty when the name is refused. The tables mark such cases with null, and their
 * loops branch on it.
 */
#include "dialogs/dialog_picture_file.h"

#include "core/file_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The expected path with the separator the build joins names with.
std::string nativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', kPathSeparator);
    return path;
}

TEST(DialogPictureFileTest, NamesStayInsideTheSourceOrSheetDirectory) {
    const std::string source = "C:\\Vell\\Data";
    const std::string sheetDirectory = "D:\\Players\\Ann";
    struct Case {
        const char* name;
        const char* resolved; // null: refused
    };
    // A name is judged by where it ends up: "pics/./sub/../orc.bmp" stays below the source, while
    // "pics\..\..\Data2\a.bmp" climbs to C:\Vell\Data2 and is refused. Accepted paths get a small
    // drive letter and otherwise keep the case as written. A rooted name without a drive takes the
    // drive of the source.
    const Case cases[] = {
        {"pics\\orc.bmp", "c:\\Vell\\Data\\pics\\orc.bmp"},
        {"pics/./sub/../orc.bmp", "c:\\Vell\\Data\\pics\\orc.bmp"},
        {"c:\\vell\\data\\skin.png", "c:\\vell\\data\\skin.png"},
        {"D:/Players/Ann/portrait.jpg", "d:\\Players\\Ann\\portrait.jpg"},
        {"\\Vell\\Data\\a.gif", "c:\\Vell\\Data\\a.gif"},
        {"..\\secret.bmp", nullptr},
        {"pics\\..\\..\\Data2\\a.bmp", nullptr},
        {"..\\..\\..\\..\\..\\a.bmp", nullptr},
        {"C:\\Windows\\win.ini", nullptr},
        {"C:\\Vell\\DataX\\a.bmp", nullptr},
        {"C:\\Vell\\Data", nullptr},
        {"\\\\server\\share\\a.bmp", nullptr},
        {"//server/share/a.bmp", nullptr},
        {"\\\\.\\PhysicalDrive0", nullptr},
        {"\\\\?\\C:\\Vell\\Data\\a.bmp", nullptr},
        {"CON", nullptr},
        {"pics\\nul.bmp", nullptr},
        {"pics\\com1", nullptr},
        {"c:a.bmp", nullptr},
        {"a.bmp:stream", nullptr},
        {"pics\\a.bmp.", nullptr},
        {"", nullptr},
        {"D:\\Players\\Bob\\a.bmp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> resolved =
            resolveDialogPictureFile(c.name, source, sheetDirectory);
        // The refusal branch dereferences the optional only in its failure text, which is
        // evaluated only if a path did come back.
        if (c.resolved)
            EXPECT_EQ(resolved, nativePath(c.resolved));
        else
            EXPECT_FALSE(resolved) << *resolved;
    }
}

TEST(DialogPictureFileTest, WithoutDirectoriesNothingIsAccepted) {
    EXPECT_FALSE(resolveDialogPictureFile("a.bmp", "", ""));
    // A network share given as the sheet directory admits nothing, not even a local file.
    EXPECT_FALSE(resolveDialogPictureFile("C:\\a.bmp", "", "\\\\server\\share"));
    // A drive root already ends in a separator, and files directly in it must still be accepted.
    EXPECT_EQ(resolveDialogPictureFile("C:\\a.bmp", "", "C:\\"), nativePath("c:\\a.bmp"));
}

TEST(DialogPictureFileTest, OverlongPathsAreRefused) {
    // The name has 254 characters and reaches 267 once joined to the directory and a separator.
    const std::string longName = std::string(250, 'a') + ".bmp";
    EXPECT_FALSE(resolveDialogPictureFile(longName, "C:\\Vell\\Data", ""));
}

} // namespace

TEST(DialogPictureFileTest, AChosenFileIsKeptRelativeToTheSourceDirectory) {
    struct Case {
        const char* path;
        const char* source;
        const char* kept; // null: refused
    };
    // The directory is matched without regard to case, with or without a trailing separator, and
    // the rest keeps its own case. Ember2 merely begins like Ember, so it is refused, as are the
    // bare directory and any file when the source is empty.
    const Case cases[] = {
        {"C:\\Games\\Ember\\Skins\\oak.bmp", "C:\\Games\\Ember", "Skins\\oak.bmp"},
        {"c:\\games\\ember\\oak.bmp", "C:\\Games\\Ember\\", "oak.bmp"},
        {"C:\\Games\\Ember2\\oak.bmp", "C:\\Games\\Ember", nullptr},
        {"C:\\Games\\oak.bmp", "C:\\Games\\Ember", nullptr},
        {"C:\\Games\\Ember\\", "C:\\Games\\Ember", nullptr},
        {"C:\\Games\\Ember\\oak.bmp", "", nullptr},
    };
    for (const Case& each : cases) {
        const std::optional<std::string> kept = sourceRelativeFileName(each.path, each.source);
        // value_or lets a wrongly refused case fail with readable text instead of reading an empty
        // optional.
        if (each.kept)
            EXPECT_EQ(kept.value_or("<refused>"), each.kept) << each.path;
        else
            EXPECT_FALSE(kept) << each.path;
    }
}
