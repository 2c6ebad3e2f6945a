/*
 * Checks the picture library against real files: scanning folders for pictures, loading and
 * writing description files, and keeping the library directory and search location in the
 * settings. The fixture gives a test its own temporary folder, a recorder for the messages shown
 * and an empty keyword index. Tests write small files there, load them into the index, then
 * compare search results, return values, message texts and the bytes on disk. The directory test
 * also changes the shell directories, the stored settings and the shared directory string, which
 * lie outside the fixture.
 */
#include "dialogs/picture_library_files.h"

#include "core/file_paths.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "dialogs/dialog_picture_file.h"
#include "dialogs/picture_keyword_index.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/skin_pictures.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PictureLibraryFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        // Named after the running test, so that tests run side by side in separate processes don't
        // delete each other's files.
        library_ = (fs::temp_directory_path() /
                    ("vell-library-" +
                     std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                       .string();
        // A run that was killed never reached TearDown. Its leftover files would turn up in the
        // scans and upset the expected lists.
        fs::remove_all(library_);
        fs::create_directories(library_);
    }
    void TearDown() override { fs::remove_all(library_); }

    // Creates the folders in between, so a name such as "sub/deeper/c.Gif" needs no preparation.
    // Binary mode stores the line ends exactly as given, which matters where a test compares line
    // ends after a save.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = fs::path(library_) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Reads in binary mode, so that "\r\n" written by the index is seen as two characters on every
    // platform.
    static std::string contentsOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Joins with the platform's separator, as the scan does, while the names passed to write() use
    // "/" everywhere.
    static std::string relative(const std::string& folder, const std::string& name) {
        return folder + kPathSeparator + name;
    }

    std::string library_;
    MessageRecorder messages;
    KeywordIndex index;
};

using Names = std::vector<std::string>;

TEST_F(PictureLibraryFilesTest, TheScanFindsPicturesInSubfoldersNamedRelativeToTheLibrary) {
    write("a.jpg", "x");
    write("sub/b.PNG", "x");
    write("sub/deeper/c.Gif", "x");
    write("sub/notes.txt", "x");
    write("sub/d.jpeg.bak", "x");
    write("e#2.png", "x");     // "#" would start a comment in a description file
    write("[old]/f.bmp", "x"); // a line starting with "[" is a section
    write("library.pdsc", "x");
    Names names;
    // The result 1 means the scan ran to its end. Extensions match without regard to case, and
    // just the last one counts, so "d.jpeg.bak" is no picture. The names with "#" and "[" are left
    // out because they could not be read back from a description file.
    ASSERT_EQ(scanPictureFiles(library_, library_, names), 1);
    EXPECT_EQ(names, (Names{"a.jpg", relative("sub", "b.PNG"),
                            relative(relative("sub", "deeper"), "c.Gif")}));

    // A scan of a folder below the library still names pictures from its top.
    Names below;
    scanPictureFiles(library_, (fs::path(library_) / "sub" / "deeper").string(), below);
    EXPECT_EQ(below, (Names{relative(relative("sub", "deeper"), "c.Gif")}));
}

TEST_F(PictureLibraryFilesTest, TheScanStopsWhenTheUserBreaksItOff) {
    // Gives the scan 600 pictures to go through, with the cancel key already pressed when it
    // starts. The result 0 sets a scan that was broken off apart from the 1 of a completed one.
    for (int i = 0; i < 600; ++i)
        write("p" + std::to_string(i) + ".png", "");
    messages.pressCancelKey();
    Names names;
    EXPECT_EQ(scanPictureFiles(library_, library_, names), 0);
}

TEST_F(PictureLibraryFilesTest, NewPicturesJoinTheTargetOnceWithoutRegardToCase) {
    write("old.pdsc", "[Files]\nA.JPG: river\n");
    loadPictureDescriptions(index, library_);
    ASSERT_EQ(index.pictures().size(), 1u);
    PictureDescriptionFile& target = index.descriptionFiles().front();
    // "a.jpg" is already described as "A.JPG", so just two of the three names are added. Both the
    // target file and the index must then count as changed, or a later save would skip them.
    EXPECT_EQ(addNewPictures(index, {"a.jpg", "b.png", relative("sub", "c.gif")}, target), 2);
    EXPECT_TRUE(target.changed);
    EXPECT_TRUE(index.isChanged());
    std::vector<PictureFileEntry*> results;
    // An empty query finds the pictures without keywords: the two new ones, but not "A.JPG", which
    // has "river".
    index.search("", false, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->name, "b.png");
    // The pictures added a moment ago count as known too, again in any case.
    EXPECT_EQ(addNewPictures(index, {"B.PNG"}, target), 0);

    // The counts 0, 1 and 3 pick the three wordings: nothing found, singular and plural.
    reportNewPictures(0);
    reportNewPictures(1);
    reportNewPictures(3);
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[0].caption, "No Pictures Found");
    EXPECT_EQ(messages.texts()[0],
              "No new pictures were found in the current picture library directory.");
    EXPECT_EQ(messages.messages()[1].caption, "Pictures Found");
    // The first 70 characters end right after "directory", so this checks the singular wording and
    // leaves the rest of the message open.
    EXPECT_EQ(messages.texts()[1].substr(0, 70),
              "There was 1 new picture found in the current picture library directory");
    EXPECT_EQ(messages.texts()[2],
              "There were 3 new pictures found in the current picture library directory.\r\n\r\n"
              "To view pictures without descriptions, erase all text in the Query and click "
              "Search.");
}

TEST_F(PictureLibraryFilesTest, EachDamagedDescriptionFileIsReportedAndTheOthersStillLoad) {
    write("a.pdsc", "[Files]\nriver.png: river\n");
    write("b.pdsc", "[Pictures]\nford.png: river\n");
    write("c.pdsc", "[Files]\nboat.png: river\n");
    write("ignored.txt", "[Files]\nnot.png: river\n");
    loadPictureDescriptions(index, library_);
    // One bad section gives one message with the full path of its file. Comparing the whole list
    // also proves that the good files and "ignored.txt" caused none.
    EXPECT_EQ(messages.texts(),
              Names{"Unrecognized section [Pictures] found in keyword description file: " +
                    joinFilePath(library_, "b.pdsc")});
    std::vector<PictureFileEntry*> results;
    index.search("river", false, results);
    // "ford.png" is missing because its file was refused, and "not.png" because a .txt file is not
    // read at all. The results follow the order of the files, a.pdsc before c.pdsc.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->name, "river.png");
    EXPECT_EQ(results[1]->name, "boat.png");
}

TEST_F(PictureLibraryFilesTest, ANamedDescriptionFileIsMadeFoundOrReadFirst) {
    const std::string fresh = joinFilePath(library_, "fresh.pdsc");
    PictureDescriptionFile* made = openNewDescriptionFile(index, fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(contentsOf(fresh), "# Empty picture description file\r\n");
    // The same path in other letter case must give the same object. A second object for one file
    // could overwrite what the first had saved.
    EXPECT_EQ(openNewDescriptionFile(index, joinFilePath(library_, "FRESH.PDSC")), made);

    // A file that holds text keeps it when the index writes it back.
    const std::string other = write("elsewhere/kept.pdsc", "[Files]\nkept.png: river\n");
    // This file is not yet in the index, so it has to be read on opening. Otherwise the save below
    // would write "new.png" alone and lose "kept.png".
    PictureDescriptionFile* read = openNewDescriptionFile(index, other);
    ASSERT_NE(read, nullptr);
    addNewPictures(index, {"new.png"}, *read);
    // One file is saved, not two: the fresh file above was opened but got no pictures, so it is
    // unchanged.
    ASSERT_EQ(index.saveChangedFiles(), 1);
    const std::string text = contentsOf(other);
    EXPECT_NE(text.find("kept.png: river\r\n"), std::string::npos) << text;
    // A picture without keywords is still written, with its colon and a space. The "\n" line ends
    // of the file read have become "\r\n".
    EXPECT_NE(text.find("new.png: \r\n"), std::string::npos) << text;

    // A missing folder is not created for the new file. The single message shows that the calls
    // before this one were silent.
    EXPECT_EQ(openNewDescriptionFile(index, joinFilePath(library_, "missing/x.pdsc")), nullptr);
    EXPECT_EQ(messages.texts(), Names{"Unable to create picture description file " +
                                      joinFilePath(library_, "missing/x.pdsc")});
}

TEST_F(PictureLibraryFilesTest, TheSampleLibraryDescribesReadablePicturesOfEveryKind) {
    const std::string samples = joinFilePath(VELL_SAMPLES_DIR, "Pictures");
    loadPictureDescriptions(index, samples);
    ASSERT_EQ(messages.texts(), Names{});
    std::vector<int32_t> types;
    for (const PictureFileEntry& entry : index.pictures()) {
        // Each described name has to lead to a file that loads, so a sample that is renamed or
        // damaged fails here with its name.
        const std::optional<std::string> path =
            resolveDialogPictureFile(entry.name, samples, samples);
        ASSERT_TRUE(path) << entry.name;
        PictureRecord picture;
        ASSERT_EQ(loadPictureFile(*path, picture), 1) << entry.name;
        types.push_back(picture.type);
    }
    for (int32_t type : {kPictureBmp, kPictureJpeg, kPictureGif, kPicturePng})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    std::vector<PictureFileEntry*> results;
    index.search("stream", false, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->name, "river.png");
    EXPECT_EQ(results[1]->name, "ford.jpg");
    // One picture is left for the search for new pictures to find.
    Names names;
    scanPictureFiles(samples, samples, names);
    KeywordIndex copy;
    loadPictureDescriptions(copy, samples);
    // A second index and a target with a path in the temporary library take the addition, and
    // nothing is saved, so the samples keep their one undescribed picture for the next run.
    PictureDescriptionFile scratch(joinFilePath(library_, "scratch.pdsc"), copy);
    EXPECT_EQ(addNewPictures(copy, names, scratch), 1);
    EXPECT_EQ(copy.pictures().back().name, relative("places", "tower.png"));
}

TEST_F(PictureLibraryFilesTest, TheDirectoryAndLocationComeFromTheSettings) {
    shellDirectories().source = library_;
    pictureLibraryDirectory().clear();
    // With no directory set, the default is "Pictures" below the source directory.
    readPictureLibraryDirectory();
    EXPECT_EQ(pictureLibraryDirectory(), joinPath(library_, "Pictures"));
    writePictureLibraryDirectory(joinPath(library_, "Art"));
    // Overwrites the shared string, so that the next check can pass only if the stored directory
    // is really read back.
    pictureLibraryDirectory() = "stale";
    readPictureLibraryDirectory();
    EXPECT_EQ(pictureLibraryDirectory(), joinPath(library_, "Art"));

    writePictureSearchLocation({10, 20, 410, 320});
    EXPECT_EQ(readPictureSearchLocation(), (PixelRect{10, 20, 410, 320}));
    // Too few numbers, no text, a number above the 32-bit signed limit of 2147483647, and letters:
    // each gives no location rather than a partly filled rectangle.
    for (const char* stored : {"10 20 400", "", "1 2 3 4000000000", "a b c d"}) {
        SettingsBatch settings;
        writeSetting(settings, "Picture Library", "Location", stored);
        EXPECT_EQ(readPictureSearchLocation(), std::nullopt) << stored;
    }
    // Empties the stored directory and the shared string, since both would outlast this test and
    // reach later ones.
    writePictureLibraryDirectory({});
    pictureLibraryDirectory().clear();
}

} // namespace
