/*
 * Checks the index that finds pictures by the words in their descriptions. Description files with
 * synonym, ignore and file sections are read into a KeywordIndex, which maps synonyms to one
 * keyword, drops ignore words from queries and ranks pictures by hits. Edits go through the
 * picture entries, whose changed flag leads to the question about saving and to the rewriting of
 * their file. The fixture gives each test a folder of its own, an empty index and a recorder that
 * answers the message boxes.
 */
#include "dialogs/picture_keyword_index.h"

#include "dialogs/picture_search_texts.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PictureKeywordIndexTest : public testing::Test {
  protected:
    void SetUp() override {
        // The test name is part of the folder name, so tests that run at the same time do not
        // touch each other's files.
        directory_ = fs::temp_directory_path() /
                     ("vell-keywords-" +
                      std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left the folder behind, and its files must not mix
        // with the new ones.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = directory_ / name;
        // Binary mode keeps line ends as given on every platform. The unnamed stream is closed at
        // the end of the statement, so the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static std::string contentsOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Reads the text as one description file; the reading must succeed.
    void load(const std::string& text, const std::string& name = "library.pdsc") {
        std::string error;
        ASSERT_EQ(index.readDescriptionFile(write(name, text), error), 1) << error;
    }

    // The names the query finds, in rank order.
    std::vector<std::string> find(const std::string& query, bool allWords = false) {
        // The results point at entries held by the index, so the names are copied out of them.
        std::vector<PictureFileEntry*> results;
        index.search(query, allWords, results);
        std::vector<std::string> names;
        for (const PictureFileEntry* entry : results)
            names.push_back(entry->name);
        return names;
    }

    // The name must be in the index, because the entry found is used without a check.
    std::string wordsOf(const std::string& name) {
        std::string text;
        index.findFileEntry(name)->keywordText(index, text);
        return text;
    }

    fs::path directory_;
    MessageRecorder messages;
    KeywordIndex index;
};

using Names = std::vector<std::string>;

TEST_F(PictureKeywordIndexTest, QueriesRankByHitsAndHonourAllWordsIgnoreWordsAndUnknownWords) {
    load("[FILES]   # section names in any case\n"
         "cat.jpg: cat\n"
         "red cat.png: Red Cat\n"
         "red.gif: red\n"
         "blank.bmp:\n"
         "# a comment line\n"
         "sub\\plain.jpg\n");
    struct Case {
        const char* query;
        bool allWords;
        Names found;
    };
    // For "red cat" the picture with both words has two hits and comes first; the other two have
    // one each and keep their order in the file. An unknown word such as dragon matters only when
    // all words are required. A blank query finds the pictures without words, but a query made up
    // of ignore words finds nothing.
    const Case cases[] = {
        {"red cat", false, {"red cat.png", "cat.jpg", "red.gif"}},
        {"red cat", true, {"red cat.png"}},
        {"CAT", false, {"cat.jpg", "red cat.png"}},
        {"the cat", false, {"cat.jpg", "red cat.png"}},
        {"the and a", false, {}},
        {"cat dragon", false, {"cat.jpg", "red cat.png"}},
        {"cat dragon", true, {}},
        {"   ", false, {"blank.bmp"}},
        {"", true, {"blank.bmp"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.query, c.allWords), c.found) << c.query << " all=" << c.allWords;
    // A line without ":" gives its whole text as the words of an empty name.
    EXPECT_EQ(wordsOf(""), "sub\\plain.jpg");
    EXPECT_EQ(wordsOf("red cat.png"), "red cat");
}

TEST_F(PictureKeywordIndexTest,
       SynonymsFindThePicturesOfTheirKeywordWhileDescriptionsKeepTheirWords) {
    // kitty and moggy stand for cat, so a query for one of the three finds pictures described with
    // another. The entry still gives back the word it was written with.
    load("[Synonyms]\n"
         "cat: kitty moggy\n"
         "[Files]\n"
         "a.jpg: kitty\n"
         "b.jpg: cat\n");
    EXPECT_EQ(find("cat"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_EQ(find("kitty"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_EQ(find("moggy"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_EQ(wordsOf("a.jpg"), "kitty");

    // Editing the synonym away takes the picture out of its keyword's results.
    PictureFileEntry& a = *index.findFileEntry("a.jpg");
    // The new words replace the old ones at once, also under the keyword that kitty stood for.
    a.setKeywords(index, "dog");
    EXPECT_EQ(find("cat"), (Names{"b.jpg"}));
    EXPECT_EQ(find("dog"), (Names{"a.jpg"}));
}

TEST_F(PictureKeywordIndexTest, AWordThatIsAlreadyAKeywordKeepsItsMeaningAndChainsEnd) {
    // Reading this file first makes kitten a keyword. The line "cat: kitten" in the second file
    // then cannot turn it into a synonym, so kitten and cat find different pictures.
    load("[Files]\nfirst.png: kitten\n", "first.pdsc");
    std::string chain = "[Synonyms]\ncat: kitten\na: b\nb: c\nc: a\n";
    // A chain longer than the resolution follows: w0 <- w1 <- ... <- w25.
    for (int i = 0; i < 25; ++i)
        chain += "w" + std::to_string(i) + ": w" + std::to_string(i + 1) + "\n";
    // From w20 it takes 20 steps to reach w0, from w25 it takes 25, and the bound on following
    // synonyms lies between the two.
    chain += "[Files]\nsecond.png: cat\nb.png: b\nc.png: c\nnear.png: w20\nfar.png: w25\n";
    load(chain, "second.pdsc");

    EXPECT_EQ(find("kitten"), (Names{"first.png"}));
    EXPECT_EQ(find("cat"), (Names{"second.png"}));
    // a came first and means itself; b and c were new words and stand for a.
    EXPECT_EQ(find("a"), Names{}); // "a" is an ignore word
    EXPECT_EQ(find("b"), (Names{"b.png", "c.png"}));
    EXPECT_EQ(find("c"), (Names{"b.png", "c.png"}));
    // w20 reaches w0 within the bound; w25 does not and stands for itself.
    EXPECT_EQ(find("w0"), (Names{"near.png"}));
    EXPECT_EQ(find("w25"), (Names{"far.png"}));

    // The synonym that is a keyword of its own is still written as one.
    const std::string text = index.descriptionFileText(index.descriptionFiles().front());
    EXPECT_NE(text.find("cat: kitten\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Files]\r\nfirst.png: kitten\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("second.png"), std::string::npos) << text;
}

TEST_F(PictureKeywordIndexTest, DamagedFilesStopWithOneErrorAndKeepWhatCameBefore) {
    struct Case {
        const char* text;
        const char* section;
        Names kept;
    };
    // The first unknown section ends the reading, so kept.png stays and lost.png is not read. A
    // line ahead of the first header ends it in the same way, and so does binary data.
    const Case cases[] = {
        {"[Files]\nkept.png: river\n[Pictures]\nlost.png: river\n", "Pictures", {"kept.png"}},
        {"stray.png: river\n[Files]\nlost.png: river\n", "", {}},
        {"\x89PNG\r\n\x1a\n\x01\x02[\xff binary", "", {}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty index, or the pictures kept from an earlier case would be
        // counted again.
        KeywordIndex fresh;
        const std::string path = write("damaged.pdsc", c.text);
        std::string error;
        EXPECT_EQ(fresh.readDescriptionFile(path, error), 0);
        EXPECT_EQ(error, "Unrecognized section [" + std::string(c.section) +
                             "] found in keyword description file: " + path);
        std::vector<PictureFileEntry*> results;
        fresh.search("river", false, results);
        EXPECT_EQ(results.size(), c.kept.size()) << c.text;
    }
    // The old text shows that a file that cannot be opened clears the error. The caller then sees
    // a 0 without a message, and no description file is added.
    std::string error = "stale";
    EXPECT_EQ(index.readDescriptionFile((directory_ / "missing.pdsc").string(), error), 0);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(index.descriptionFiles().empty());
}

TEST_F(PictureKeywordIndexTest, WrittenFilesReadBackToTheSameIndex) {
    // The words of the ignore section are added to the default ones and do not replace them, as
    // the merged, sorted list written below shows.
    load("[Synonyms]\nboat: ship skiff\n[Ignore]\nof in\n[Files]\nriver.png: boat Reeds\n"
         "sub\\ford.jpg: skiff ford\nbare.gif:\n");
    const std::string path = index.descriptionFiles().front().path;
    index.addIgnoreWords("abcdefghijk1 abcdefghijk2 abcdefghijk3 abcdefghijk4 abcdefghijk5 "
                         "abcdefghijk6");
    // setKeywords turns the words to lower case but leaves the comma in place, so the file gets
    // "empty, shore".
    index.findFileEntry("bare.gif")->setKeywords(index, "Empty, Shore");
    index.findFileEntry("bare.gif")->setChanged(true);
    ASSERT_TRUE(index.isChanged());
    ASSERT_EQ(index.saveChangedFiles(), 1);
    EXPECT_FALSE(index.isChanged());
    EXPECT_FALSE(index.descriptionFiles().front().changed);

    const std::string text = contentsOf(path);
    // Ignore words are sorted and broken into lines. The first line holds "a" and five words of 12
    // characters, 1 + 5 * 13 = 66 in all; a sixth would make it 79 and goes to the next line.
    EXPECT_EQ(text, "[Synonyms]\r\n"
                    "# List of words that are treated the same.\r\n"
                    "boat: ship skiff\r\n"
                    "\r\n[Ignore]\r\n"
                    "# List of words that should just be ignored when they occur in a query.\r\n"
                    "a abcdefghijk1 abcdefghijk2 abcdefghijk3 abcdefghijk4 abcdefghijk5\r\n"
                    "abcdefghijk6 and in of or the with\r\n"
                    "\r\n[Files]\r\n"
                    "river.png: boat reeds\r\n"
                    "sub\\ford.jpg: skiff ford\r\n"
                    "bare.gif: empty, shore\r\n");

    KeywordIndex reread;
    std::string error;
    ASSERT_EQ(reread.readDescriptionFile(path, error), 1) << error;
    std::vector<PictureFileEntry*> results;
    // boat and skiff lead to the same keyword as ship, so both pictures are found only if the
    // synonyms came through the file.
    reread.search("ship", false, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->name, "river.png");
    EXPECT_EQ(results[1]->name, "sub\\ford.jpg");
    // Both words came from the ignore section, so the 0 shows that it was read back as well.
    EXPECT_EQ(reread.search("of in", false, results), 0);
}

TEST_F(PictureKeywordIndexTest, TwelveLetterIgnoreWordsGoFiveToALine) {
    // The file need not exist on disk, since its text is built in memory.
    PictureDescriptionFile& file = index.addDescriptionFile((directory_ / "x.pdsc").string());
    // Digits sort before the default ignore words, which end the list.
    for (int i = 1; i <= 10; ++i)
        index.addIgnoreWords(std::string(i < 10 ? "00000000000" : "0000000000") +
                             std::to_string(i));
    const std::string text = index.descriptionFileText(file);
    EXPECT_NE(text.find("query.\r\n"
                        "000000000001 000000000002 000000000003 000000000004 000000000005\r\n"
                        "000000000006 000000000007 000000000008 000000000009 000000000010\r\n"
                        "a and or the with\r\n"),
              std::string::npos)
        << text;
}

TEST_F(PictureKeywordIndexTest, SavingAsksFirstAndStaysOnCancel) {
    load("[Files]\nriver.png: river\n");
    const std::string path = index.descriptionFiles().front().path;
    // Taken before the edit, to show later that answering No leaves the file as it was.
    const std::string before = contentsOf(path);
    index.findFileEntry("river.png")->setKeywords(index, "ford");
    index.findFileEntry("river.png")->setChanged(true);

    // Cancel returns 0, which tells the caller to stay. No returns 1 without writing and keeps the
    // changes marked, so the next call asks again. Yes writes the file and clears the mark.
    messages.answer(kAnswerCancel);
    EXPECT_EQ(index.askSaveChanges(), 0);
    messages.answer(kAnswerNo);
    EXPECT_EQ(index.askSaveChanges(), 1);
    EXPECT_EQ(contentsOf(path), before);
    EXPECT_TRUE(index.isChanged());
    messages.answer(kAnswerYes);
    EXPECT_EQ(index.askSaveChanges(), 1);
    EXPECT_NE(contentsOf(path).find("river.png: ford\r\n"), std::string::npos);
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[0].caption, "Descriptions Changed");
    EXPECT_EQ(messages.messages()[0].text, "One or more picture descriptions have changed.\r\n\r\n"
                                           "Do you wish to save the changed descriptions?");
    // Nothing changed: no question.
    EXPECT_EQ(index.askSaveChanges(), 1);
    EXPECT_EQ(messages.messages().size(), 3u);
}

TEST_F(PictureKeywordIndexTest, AFailedWriteKeepsTheFileAndTheChangedFlag) {
    load("[Files]\nriver.png: river\n");
    PictureDescriptionFile& file = index.descriptionFiles().front();
    index.findFileEntry("river.png")->setChanged(true);
    // The folder does not exist, so the file cannot be written there. The flags must stay set
    // after the one message, or the edit would be taken as saved and a later save would skip it.
    file.path = (directory_ / "no such folder" / "library.pdsc").string();
    EXPECT_EQ(index.saveChangedFiles(), 0);
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(index.isChanged());
    EXPECT_TRUE(file.changed);
}

TEST_F(PictureKeywordIndexTest, TypedDescriptionsBecomeLowerCaseWords) {
    load("[Files]\nriver.png: river\n");
    PictureFileEntry& entry = *index.findFileEntry("river.png");
    // normalizeDescription drops the comma, the # and the line break and leaves single spaces.
    // setKeywords alone would keep the comma.
    entry.setKeywords(index, normalizeDescription("  Red, Cat #7\r\nBoat "));
    EXPECT_EQ(wordsOf("river.png"), "red cat 7 boat");
    EXPECT_EQ(matchLineText(index, entry), "river.png: red cat 7 boat");
    entry.setKeywords(index, "");
    // The index holds just this picture, so entry refers to the same object. The line shows the
    // name without its folder, and "(none)" stands in for missing words.
    index.pictures().front().name = "sub\\river.png";
    EXPECT_EQ(matchLineText(index, entry), "river.png: (none)");
    EXPECT_EQ(matchCountText(0), "No matches found.");
    EXPECT_EQ(matchCountText(1), "1 match found.");
    EXPECT_EQ(matchCountText(2), "2 matches found.");
}

TEST_F(PictureKeywordIndexTest, ALargeGeneratedIndexIsReadAndSearched) {
    // 80,000 pictures over 2,000 words; every picture has three.
    constexpr int kPictures = 80000;
    constexpr int kWords = 2000;
    std::string text = "[Synonyms]\nword0: alias0\n[Files]\n";
    // Each picture gets word i % 2000 and word 7i % 2000, so p1 has word1 and word7. The product
    // stays below 560,000 and fits in an int.
    for (int i = 0; i < kPictures; ++i)
        text += "p" + std::to_string(i) + ".png: word" + std::to_string(i % kWords) + " word" +
                std::to_string((i * 7) % kWords) + " common\n";
    load(text);
    ASSERT_EQ(index.pictures().size(), static_cast<size_t>(kPictures));

    std::vector<PictureFileEntry*> results;
    ASSERT_EQ(index.search("common", false, results), 1);
    EXPECT_EQ(results.size(), static_cast<size_t>(kPictures));
    EXPECT_EQ(results.front()->index, 0); // equal hits keep index order
    EXPECT_EQ(results.back()->index, kPictures - 1);

    // alias0 stands for word0; p0 has word0 twice and ranks first.
    ASSERT_EQ(index.search("alias0 common", true, results), 1);
    EXPECT_EQ(results.front()->name, "p0.png");
    // The vector still held the 80,000 earlier results when it was passed in, so this holds only
    // because search replaces its contents.
    for (const PictureFileEntry* entry : results)
        EXPECT_TRUE(entry->index % kWords == 0 || (entry->index * 7) % kWords == 0);
    // The two extra words are common and alias0: a synonym is listed along with the keywords.
    EXPECT_EQ(index.sortedKeywordWords().size(), static_cast<size_t>(kWords + 2));
}

} // namespace
