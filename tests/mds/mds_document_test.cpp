/*
 * Exercises the operations on a macro data sheet held in memory: walking and searching its nodes,
 * inserting, naming, validating, copying and merging them, and resolving macro calls. The tests
 * read a document from text, most of them from one small shared tree, then act on its nodes by
 * reference. Those references stay good because the document and its folders hold nodes through
 * owning pointers, so a growing list moves the pointers and not the nodes. Two rules recur in the
 * expectations: sublists come before the other children of a folder, and names compare without
 * case.
 */
#include "core/io_exception.h"
#include "mds/mds_document.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"

namespace {

// Lines 2 to 12 of the file; each node's line is in its comment.
const std::string kTree = kMdsHead +                // 1
                          "cat Spells\r\n"          // 2
                          "\tsublist Wards\r\n"     // 3
                          "\t\tmemlist\r\n"         // 4
                          "\t\t$$ward\tVeil\r\n"    // 5
                          "\t\tend\r\n"             // 6
                          "\t$$spell\tFirebolt\r\n" // 7
                          "\ttextline hot\r\n"      // 8
                          "end\r\n"                 // 9
                          "\r\n"                    // 10
                          "cat Lore\r\n"            // 11
                          "\t$$lore\tRunes\r\n"     // 12
                          "end\r\nend\r\n";

// Takes null as well, so a search that finds nothing shows up as "(none)" in a failed comparison
// rather than crashing the test.
std::string labelOf(MdsNode* node) {
    return node ? getLabel(*node) : "(none)";
}

// The index is not checked, so the document must have been read successfully first. The reference
// is to the document's own node and ends with the document.
MdsFolderNode& folderAt(MacroDataSheet& document, std::size_t category) {
    return *document.categories[category];
}

TEST_F(MdsTest, DocumentOrderVisitsFoldersBeforeTheirChildrenAndWraps) {
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kTree));
    std::vector<std::string> order;
    MdsNode* node = document.categories[0].get();
    // The tree has seven nodes, so the eighth pass records the node reached by stepping on from
    // the last one, which is the first category again. The result is dereferenced on the next pass
    // without a check, so a null from the walk would crash here.
    for (int i = 0; i < 8; ++i, node = nextNodeInDocument(document, *node))
        order.push_back(labelOf(node));
    EXPECT_EQ(order, (std::vector<std::string>{"Spells", "Wards", "ward", "spell", "hot", "Lore",
                                               "lore", "Spells"}));
}

TEST_F(MdsTest, FindWrapsToTheFirstCategoryAndStopsAtTheStart) {
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kTree));
    // The search starts at the last node of the document, so each match below can be reached only
    // by wrapping round to the first category.
    MdsNode& runes = *folderAt(document, 1).children[0];
    // An argument matches, without case; the walk wraps past the last node.
    EXPECT_EQ(labelOf(findNextMatch(document, runes, "VEIL")), "ward");
    EXPECT_EQ(labelOf(findNextMatch(document, runes, "spells")), "Spells");
    // Only the start matches: it is not found again.
    EXPECT_EQ(findNextMatch(document, runes, "runes"), nullptr);
    EXPECT_EQ(findNextMatch(document, runes, "nowhere"), nullptr);
}

TEST_F(MdsTest, TextMatchesFoldOnlyAsciiLetters) {
    struct Case {
        const char* text;
        const char* part;
        bool matches;
    };
    // The pairs [ and {, @ and `, and the bytes C9 and E9 each differ by 0x20, just as ASCII
    // capitals do from small letters, so a fold that merely flips that bit would wrongly match
    // them. "AAB" in "aaab" needs a second try from index 1 after the one from index 0 fails at
    // its third letter. An empty part matches.
    const Case cases[] = {
        {"Firebolt", "BOLT", true},     {"Firebolt", "", true},
        {"Fire", "Firebolt", false},    {"aaab", "AAB", true},
        {"Zone[", "zONE{", false},      {"\xC9tude", "\xE9tude", false},
        {"\xC9tude", "\xC9TUDE", true}, {"Ember@", "ember`", false},
    };
    for (const Case& c : cases) {
        const MdsTextNode node(c.text, 1);
        EXPECT_EQ(matchesText(node, c.part), c.matches) << c.text << " / " << c.part;
    }
}

TEST_F(MdsTest, GoToLineGivesTheNodeOrTheNearestLine) {
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kTree));
    int closest = 0;
    EXPECT_EQ(labelOf(findNodeByLine(document, 7, closest)), "spell");
    // Between the text line (8) and the category Lore (read as 12).
    EXPECT_EQ(findNodeByLine(document, 9, closest), nullptr);
    EXPECT_EQ(closest, 8);
    EXPECT_EQ(findNodeByLine(document, 11, closest), nullptr);
    EXPECT_EQ(closest, 12);
    // A tie keeps the earlier line.
    EXPECT_EQ(findNodeByLine(document, 10, closest), nullptr);
    EXPECT_EQ(closest, 8);
}

TEST_F(MdsTest, InsertionKeepsFoldersBeforeLeaves) {
    struct Case {
        const char* what;
        bool folder;
        int selectedRow;
        std::size_t index;
    };
    // Children: sublist Wards (row 0), $$spell (row 1), textline (row 2).
    const Case cases[] = {
        {"sublist after a selected item goes before the first item", true, 1, 1},
        {"item with the sublist row selected goes after the last sublist", false, 0, 1},
        {"item after the selected item", false, 1, 2},
        {"item with no row selected still follows the sublists", false, -1, 1},
        {"folder not shown: items at the end", false, kFolderNotShown, 3},
        {"folder not shown: sublists before the items", true, kFolderNotShown, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Read afresh for each case, since an insertion shifts the rows and indexes that the next
        // case counts on.
        MacroDataSheet document;
        ASSERT_TRUE(readMds(document, kTree));
        MdsFolderNode& spells = folderAt(document, 0);
        std::unique_ptr<MdsNode> node;
        // The depth of 7 is wrong on purpose: the node goes in at depth 1, so the check below
        // passes only if the insertion sets the depth from the new parent.
        if (each.folder)
            node = std::make_unique<MdsSublistNode>("New", 7);
        else
            node = std::make_unique<MdsMacroNode>("new", 7);
        // Taken before the pointer is moved away; the node itself stays where it is on the heap,
        // so its address can be compared afterwards.
        MdsNode& inserted = *node;
        EXPECT_EQ(insertNode(document, &spells, std::move(node), each.selectedRow), each.index);
        EXPECT_EQ(spells.children[each.index].get(), &inserted);
        EXPECT_EQ(inserted.parent, &spells);
        EXPECT_EQ(inserted.depth, 1);
    }
}

TEST_F(MdsTest, UniqueNamesCountPastTheLargestSuffix) {
    struct Case {
        std::vector<const char*> labels;
        const char* expected;
    };
    // Labels compare without case, and gaps are not filled: with suffixes 1 and 4 taken the result
    // is 5, not 2. A label that merely begins with the name, such as "Untitled copy", still counts
    // as taking it, so the answer there is "Untitled 1".
    const Case cases[] = {
        {{}, "Untitled"},
        {{"Other"}, "Untitled"},
        {{"Untitled"}, "Untitled 1"},
        {{"untitled 1", "Untitled", "UNTITLED 4"}, "Untitled 5"},
        {{"Untitled copy"}, "Untitled 1"},
    };
    for (const Case& each : cases) {
        MdsNodes nodes;
        for (const char* label : each.labels)
            nodes.push_back(std::make_unique<MdsSublistNode>(label, 1));
        std::string name = "Untitled";
        makeUniqueName(nodes, name);
        EXPECT_EQ(name, each.expected);
    }
}

TEST_F(MdsTest, ValidationReportsEachBadNode) {
    MessageRecorder recorder;
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document,
                        kMdsHead + "$$macro two(first, second) {{x}}\r\n"
                                   "cat A\r\n"
                                   "\topt text First x end\r\n" // first child
                                   "\t$$two\t\t\r\n"            // empty first argument
                                   "\ttextline between\r\n"
                                   "\topt text Fine x end\r\n" // after an item
                                   "\t$$two\tx\ty\r\n"         // gets a line break below
                                   "\t$$other\tx\t\"\"\r\n"    // empty second: fine
                                   "\t$$other\tx\ty\r\n"       // gets a line break below
                                   "end\r\n"
                                   "cat B\r\n"
                                   "\tsublist S\r\n\t\tmemlist\r\n\t\tend\r\n"
                                   "\topt text Late x end\r\n" // after a sublist
                                   "end\r\nend\r\n"));
    // Needed before validation, because the messages name an argument through the call's
    // definition. "two" is defined, so its second argument is reported as "second"; "other" has no
    // definition, so the same fault is reported as argument 2.
    resolveDocumentMacros(document);
    MdsNodes& a = folderAt(document, 0).children;
    // The breaks are set after reading, since a line end closes a call written with tabs. One case
    // has a CR and LF inside the text, the other a lone LF at its start. The index counts from 0,
    // the message from 1.
    static_cast<MdsMacroNode&>(*a[4]).texts.setArgument(1, "a\r\nb");
    static_cast<MdsMacroNode&>(*a[6]).texts.setArgument(1, "\nb");
    std::vector<MdsError> errors;
    // True means that errors were found, not that the document is valid.
    EXPECT_TRUE(validateDocument(document, errors));
    std::vector<std::string> messages;
    for (const MdsError& error : errors)
        messages.push_back(labelOf(error.node) + ": " + error.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "First (x): Option does not follow an item.",
                            "two: The first argument is empty.",
                            "two: A carriage return or line feed appears in argument \"second\".",
                            "other: A carriage return or line feed appears in argument 2.",
                            "Late (x): Option does not follow an item.",
                        }));

    folderAt(document, 1).name.clear();
    // Emptied so that the front element comes from the call below and not from the validation of
    // the whole document above.
    errors.clear();
    EXPECT_TRUE(validateNode(folderAt(document, 1), errors));
    EXPECT_EQ(errors.front().message, "Folder name may not be empty.");
}

TEST_F(MdsTest, CopiedNodesPasteBackByMerging) {
    MessageRecorder recorder;
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kTree));
    MdsFolderNode& spells = folderAt(document, 0);
    MdsFolderNode& lore = folderAt(document, 1);

    // A category whose name differs only in case merges into the existing one.
    MdsNodes pasted = readNodesFromText(document, "cat lore\r\n\t$$lore\tRites\r\nend\r\n");
    ASSERT_EQ(pasted.size(), 1u);
    // The selected folder is Spells, yet the pasted category joins Lore: a category goes by its
    // name among the document's categories, not under the folder given.
    mergeNodeInto(document, std::move(pasted[0]), &spells);
    ASSERT_EQ(document.categories.size(), 2u);
    ASSERT_EQ(lore.children.size(), 2u);
    EXPECT_EQ(static_cast<MdsMacroNode&>(*lore.children[1]).texts.argument(0), "Rites");
    EXPECT_EQ(lore.children[1]->parent, &lore);

    // A sublist copied and pasted into its own folder becomes a child of it.
    MdsFolderNode& wards = static_cast<MdsFolderNode&>(*spells.children[0]);
    // Writing a fragment must leave the node's line alone, since going to a line relies on the
    // lines of the document as it was read.
    const int lineBefore = wards.line;
    const std::string text = writeText(wards);
    EXPECT_EQ(wards.line, lineBefore);
    EXPECT_EQ(text, "\tsublist Wards \r\n\t\tmemlist \r\n\t\t$$ward\tVeil\r\n\t\tend \r\n");
    for (auto& node : readNodesFromText(document, text))
        mergeNodeInto(document, std::move(node), &wards);
    // The pasted sublist lands ahead of the call that was already there, so the first leaf moves
    // from index 0 to 1.
    ASSERT_EQ(firstLeafIndex(wards), 1u);
    auto& inner = static_cast<MdsFolderNode&>(*wards.children[0]);
    EXPECT_EQ(inner.name, "Wards");
    // Wards is at depth 1, so its new child is at 2 and that child's own call at 3: the merge has
    // to renumber the whole subtree, not just its top node.
    EXPECT_EQ(inner.depth, 2);
    EXPECT_EQ(inner.children[0]->depth, 3);
    // The first line is 18 characters long: two tabs, "sublist", a blank, "Wards", a blank, CR and
    // LF. The second tab comes from the new depth, where the copied text had one.
    EXPECT_EQ(writeText(inner).substr(0, 18), "\t\tsublist Wards \r\n");

    // A damaged text pastes nothing and says why.
    EXPECT_THROW(readNodesFromText(document, "sublist X bogus"), IOException);
}

// A paste of many sublists and items into a folder of many items keeps the
// folders first and every node's order, in linear time.
TEST_F(MdsTest, ALargePasteMergesInOrder) {
    constexpr int kCount = 20000;
    MacroDataSheet document;
    std::string body;
    for (int i = 0; i < kCount; ++i)
        body += "\t$$old\t" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(readMds(document, kMdsHead + "cat Big\r\n" + body + "end\r\nend\r\n"));
    std::string pasted;
    for (int i = 0; i < kCount; ++i)
        pasted += "sublist S" + std::to_string(i) + " memlist $$in\t" + std::to_string(i) +
                  "\r\nend\r\n$$new\t" + std::to_string(i) + "\r\n";
    // A sublist named twice merges into the first.
    pasted += "sublist s0 memlist $$again\t0\r\nend\r\n";
    MdsFolderNode& big = folderAt(document, 0);
    // Merges the list in one call, unlike the node by node merging above.
    mergeNodesInto(document, readNodesFromText(document, pasted), &big);
    // There are 20000 sublists, 20000 old calls and 20000 new ones. The final s0 adds no child
    // here, because it goes into S0, which then holds two calls.
    ASSERT_EQ(big.children.size(), 3u * kCount);
    EXPECT_EQ(firstLeafIndex(big), static_cast<std::size_t>(kCount));
    EXPECT_EQ(getLabel(*big.children[kCount - 1]), "S" + std::to_string(kCount - 1));
    EXPECT_EQ(getLabel(*big.children[kCount]), "old");
    // The new calls begin at index 40000, after the sublists and the old calls, and the argument 0
    // shows that the first one pasted is also the first in place.
    EXPECT_EQ(static_cast<MdsMacroNode&>(*big.children[2 * kCount]).texts.argument(0), "0");
    EXPECT_EQ(getLabel(*big.children[2 * kCount]), "new");
    auto& first = static_cast<MdsFolderNode&>(*big.children[0]);
    ASSERT_EQ(first.children.size(), 2u);
    EXPECT_EQ(first.children[1]->parent, &first);
    EXPECT_EQ(first.children[1]->depth, 2);
}

TEST_F(MdsTest, MacrosResolveAgainstTheDocumentsProcessor) {
    MessageRecorder recorder;
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kTree));
    document.localMacroText = "$$macro spell(name, school) {{x}}";
    // Assigning the macro text does not by itself touch the calls; this step builds the macros
    // from it, and the cell counts below follow from them.
    rebuildMacroProcessor(document);
    auto& spell = static_cast<MdsMacroNode&>(*folderAt(document, 0).children[1]);
    auto& lore = static_cast<MdsMacroNode&>(*folderAt(document, 1).children[0]);
    EXPECT_EQ(cellCount(spell), 2);
    // Cells count from 0, so two arguments accept cells 0 and 1 and refuse 2.
    EXPECT_TRUE(acceptsCell(spell, 1));
    EXPECT_FALSE(acceptsCell(spell, 2));
    // Unknown: every cell.
    EXPECT_EQ(cellCount(lore), -1);
    EXPECT_TRUE(acceptsCell(lore, 9));
    // The document does not define this macro itself: it comes with the processor, argument names
    // and description included.
    const MacroDefinition* define = findMacro(document.macros, "define");
    ASSERT_NE(define, nullptr);
    EXPECT_EQ(define->argumentNames, (std::vector<std::string>{"name", "value"}));
    EXPECT_EQ(define->description, "Define a symbol.");
}

} // namespace
