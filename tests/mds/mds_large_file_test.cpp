/*
 * Puts documents of many thousands of nodes through writing, reading, merging and freeing, and
 * checks that results stay exact and time grows in step with size. Some documents are built node
 * by node, others are generated as text in the shapes that strain a reader: many categories, one
 * very wide folder, deep nesting and many equal names. The tests also cover the limits of
 * ownership and depth: nodes must survive the document they were taken from, and nesting past the
 * bound must fail with a single message.
 */
#include "mds/mds_document.h"
#include "mds/mds_reading.h"
#include "tests/mds/mds_call_arguments.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <functional>

namespace {

// Many categories, one of many sublists, and sublists nested as deep as a
// file may nest them: the shapes that would make a careless reader slow or
// recursive.
void fillLargeDocument(MacroDataSheet& document) {
    document.gameSystemName = "Emberfall";
    for (int i = 0; i < 5000; ++i) {
        // Nodes here go straight into the vectors without insertNode, so each depth is given by
        // hand and sublists must be added before leaves.
        auto category = initMdsCategoryNode("Category " + std::to_string(i), 0);
        auto call = std::make_unique<MdsMacroNode>("skill", 1);
        setArguments(*call, {"Skill " + std::to_string(i), "v" + std::to_string(i), "Craft", "2"});
        category->children.push_back(std::move(call));
        document.categories.push_back(std::move(category));
    }
    // Refers to the node itself and not to its slot in the vector, so adding another category
    // can't invalidate it.
    MdsCategoryNode& wide = *document.categories.emplace_back(initMdsCategoryNode("Wide", 0));
    for (int i = 0; i < 7000; ++i) {
        auto sublist = initMdsSublistNode("Sublist " + std::to_string(i), 1);
        sublist->children.push_back(std::make_unique<MdsTextNode>("text", 2));
        wide.children.push_back(std::move(sublist));
    }
    for (int i = 0; i < 1000; ++i)
        wide.children.push_back(std::make_unique<MdsCommentNode>("note", 1));
    MdsFolderNode* folder = document.categories.emplace_back(initMdsCategoryNode("Deep", 0)).get();
    // The category is the first level and the loop adds kMaxMdsNesting - 1 sublists, so the nest
    // reaches the bound exactly and must still be read without a message.
    for (int depth = 1; depth < kMaxMdsNesting; ++depth) {
        auto sublist = initMdsSublistNode("Level", depth);
        // The next parent is taken from the slot just filled, because the local pointer is empty
        // after the move.
        folder =
            static_cast<MdsFolderNode*>(folder->children.emplace_back(std::move(sublist)).get());
    }
}

TEST_F(MdsTest, LargeFileRoundTrips) {
    MessageRecorder recorder;
    MacroDataSheet document;
    fillLargeDocument(document);
    const std::string written = writeMds(document);
    MacroDataSheet back;
    ASSERT_TRUE(readMds(back, written));
    EXPECT_TRUE(recorder.messages().empty());
    ASSERT_EQ(back.categories.size(), 5002u);
    // Wide follows the 5000 plain categories, hence index 5000, and holds 7000 sublists and 1000
    // comments.
    EXPECT_EQ(back.categories[5000]->children.size(), 8000u);
    // Writing the document read back gives the same text, so whatever the writer puts down
    // survives the reader.
    EXPECT_EQ(writeMds(back), written);
}

// Categories of one macro call each, and the sublists of one category.
std::string generatedMds(int nodes) {
    std::string text = kMdsHead;
    for (int i = 0; i < nodes / 2; ++i)
        text += "cat C" + std::to_string(i) + "\r\n\t$$skill\tSkill " + std::to_string(i) + "\tv" +
                std::to_string(i) + "\tCraft\t2\r\n\tend\r\n";
    text += "cat Wide\r\n";
    for (int i = 0; i < nodes / 2; ++i)
        text += "\tsublist S" + std::to_string(i) + "\r\n\t\tmemlist\r\n\t\tend\r\n";
    return text + "\tend\r\nend\r\n";
}

TEST_F(MdsTest, ReadingAndFreeingALargeFileTakesLinearTime) {
    MessageRecorder recorder;
    const double growth = growthFactor(
        [](int nodes) {
            // The text is built once, when the lambda is made, so generating it is not part of the
            // timed work. The document is local to the body, so freeing it is.
            const std::function<void()> work = [text = generatedMds(nodes)] {
                MacroDataSheet document;
                EXPECT_TRUE(readMds(document, text));
            };
            // Once untimed: the first pass of a size waits on fresh pages from
            // the system, a cost of the process rather than of the reader.
            work();
            return work;
        },
        20000);
    EXPECT_LE(growth, kLinearGrowthLimit);
}

TEST_F(MdsTest, ANodeTakenOutOfADocumentOutlivesIt) {
    MessageRecorder recorder;
    std::unique_ptr<MdsNode> taken;
    MacroDataSheet other;
    {
        MacroDataSheet document;
        ASSERT_TRUE(readMds(document, generatedMds(100)));
        // Category 7 is detached before category 3, because removing 3 first would shift C7 to
        // index 6. A null folder places the node among the other document's categories.
        insertNode(other, nullptr, detachNode(document, *document.categories[7]));
        taken = detachNode(document, *document.categories[3]);
    }
    // Read into the pool that the document left behind: both stay whole.
    EXPECT_EQ(static_cast<MdsCategoryNode&>(*taken).name, "C3");
    EXPECT_EQ(getLabel(*static_cast<MdsFolderNode&>(*taken).children[0]), "skill");
    EXPECT_EQ(other.categories.at(0)->name, "C7");
    EXPECT_NE(writeMds(other).find("Skill 7"), std::string::npos);
}

TEST_F(MdsTest, FoldersComingBackMergeByNameAmongManyOfTheSameName) {
    // Every category holds a sublist of one name; each comes back later in
    // the file written in another case.
    constexpr int kCount = 3000;
    std::string body;
    for (const char* sublist : {"Same", "SAME"})
        for (int i = 0; i < kCount; ++i)
            body += (sublist[1] == 'a' ? "cat C" : "cat c") + std::to_string(i) + "\r\nsublist " +
                    sublist + " memlist\r\ntextline " + sublist + std::to_string(i) +
                    "\r\nend\r\nend\r\n";
    MessageRecorder recorder;
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kMdsHead + body + "end\r\n"));
    EXPECT_TRUE(recorder.messages().empty());
    ASSERT_EQ(document.categories.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        const MdsCategoryNode& category = *document.categories[i];
        // One sublist holding two text lines means that the returning one was merged within its
        // own category, though 3000 sublists share its name.
        ASSERT_EQ(category.children.size(), 1u) << i;
        const auto& sublist = static_cast<const MdsFolderNode&>(*category.children[0]);
        ASSERT_EQ(sublist.children.size(), 2u) << i;
        EXPECT_EQ(static_cast<const MdsTextNode&>(*sublist.children[1]).text,
                  "SAME" + std::to_string(i));
    }
}

TEST_F(MdsTest, NestingBeyondTheBoundIsOneMessage) {
    std::string body = "cat Deep\r\n";
    // None of these sublists is closed, so the reader must give up at the bound and not report
    // each open level.
    for (int i = 0; i < 100000; ++i)
        body += "sublist S memlist\r\n";
    MessageRecorder recorder;
    MacroDataSheet document;
    EXPECT_FALSE(readMds(document, kMdsHead + body));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].type, unsigned{kMessageStop});
}

} // namespace
