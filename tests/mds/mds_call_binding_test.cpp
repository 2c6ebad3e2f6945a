// Opening a macro data sheet binds each call to its macro while the call is
// read, scanning the file's own macros early where that makes no
// difference. Whatever the file, the outcome must be that of reading it
// whole, scanning its macros after the read and then looking every call up.

#include "core/source_files.h"
#include "mds/mds_document.h"
#include "mds/mds_file.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool read = false;
    // Per call in document order (a folder's sublists before its calls),
    // the macro it is bound to; "-" for none.
    std::vector<std::string> bindings;
    std::vector<std::string> macros;
    std::vector<std::string> messages;

    bool operator==(const Outcome&) const = default;
};

void describeDocument(MacroDataSheet& document, Outcome& outcome) {
    std::vector<MdsNode*> pending;
    for (auto category = document.categories.rbegin(); category != document.categories.rend();
         ++category)
        pending.push_back(category->get());
    while (!pending.empty()) {
        MdsNode* node = pending.back();
        pending.pop_back();
        if (node->kind == kMdsMacro) {
            const MacroDefinition* definition = static_cast<MdsMacroNode*>(node)->definition;
            outcome.bindings.push_back(definition ? definition->name : "-");
        } else if (node->isFolder()) {
            auto& children = static_cast<MdsFolderNode*>(node)->children;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back(child->get());
        }
    }
    for (const auto& macro : document.macros.macros)
        outcome.macros.push_back(macro->name);
}

// The file read into an empty document, or merged into one read from
// base first, by the given read.
template <typename Read>
Outcome open(const std::string& base, const std::string& file, Read read) {
    MessageRecorder recorder;
    MacroDataSheet document;
    Outcome outcome;
    if (!base.empty())
        read(document, kMdsHead + base, false);
    outcome.read = read(document, kMdsHead + file, !base.empty());
    describeDocument(document, outcome);
    outcome.messages = recorder.texts();
    return outcome;
}

bool readThenLookUpEveryCall(MacroDataSheet& document, const std::string& bytes, bool merge) {
    const bool read = readMds(document, bytes, merge);
    addDefineMacroDescription(document.macros);
    resolveDocumentMacros(document);
    return read;
}

const std::string kGem = "$$macro gem(name) {{item \"$(name)\" }}\r\n";
const std::string kRing = "$$macro ring(name, stone) {{item \"$(name) $(stone)\" }}\r\n";
const std::string kCalls = "cat A\r\n\t$$gem\tRuby\r\n\t$$RING\tBand\tOpal\r\n\t$$extra\tx\r\n"
                           "\tsublist S\r\n\t\tmemlist\r\n\t\t$$gem\tJet\r\n\t\t$$nothing\t\r\n"
                           "\t\tend\r\n\tend\r\n";

struct BindingCase {
    const char* what;
    std::string base; // read first, then the file merged into it; none: a plain open
    std::string file;
    bool read;
    std::vector<std::string> bindings;
};

TEST_F(MdsTest, CallsAreBoundAsIfLookedUpAfterTheWholeRead) {
    const fs::path directory = fs::temp_directory_path() / "vell_mds_call_binding_test";
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
    shellDirectories().source = directory.string();
    std::ofstream("extra.inc", std::ios::binary) << "$$macro extra(a) {{item \"$(a)\" }}\r\n";

    const std::vector<std::string> allKnown = {"gem", "-", "gem", "ring", "extra"};
    const std::vector<std::string> localKnown = {"gem", "-", "gem", "ring", "-"};
    // The scan stops at the first macro that fails.
    const std::vector<std::string> firstKnown = {"gem", "-", "gem", "-", "-"};
    const BindingCase cases[] = {
        {"macros before their calls", "", kGem + kRing + kCalls + "end\r\n", true, localKnown},
        {"calls before their macros", "", kCalls + kGem + kRing + "end\r\n", true, localKnown},
        {"a macro between its calls",
         "",
         "cat A\r\n\t$$gem\tA\r\nend\r\n" + kGem + "cat A\r\n\t$$gem\tB\r\nend\r\nend\r\n",
         true,
         {"gem", "gem"}},
        {"an include before the macros", "",
         "$$include extra.inc\r\n" + kGem + kRing + kCalls + "end\r\n", true, allKnown},
        {"an include after a macro", "",
         kGem + "$$include extra.inc\r\n" + kRing + kCalls + "end\r\n", true, allKnown},
        {"a macro defined twice", "",
         kGem + "$$macro gem(other) {{item \"$(other)\" }}\r\n" + kRing + kCalls + "end\r\n", true,
         firstKnown},
        {"a macro whose body starts on the next line", "",
         "$$macro gem(name)\r\n{{item \"$(name)\" }}\r\n" + kRing + kCalls + "end\r\n", true,
         localKnown},
        {"a macro that does not parse", "",
         kGem + "$$macro ring(name {{item }}\r\n" + kCalls + "end\r\n", true, firstKnown},
        {"a damaged file after its macros",
         "",
         kGem + kRing + kCalls + "bogus\r\nend\r\n",
         false,
         {"-", "-", "-", "-", "-"}},
        {"a define among the calls",
         "",
         kGem + "cat A\r\n\t$$define RATE 3\r\n\t$$gem\tX\r\nend\r\nend\r\n",
         true,
         {"define", "gem"}},
        {"a merge bringing the macros of calls read before",
         kCalls + "end\r\n",
         kGem + "cat B\r\n\t$$gem\tY\r\nend\r\nend\r\n",
         true,
         {"gem", "-", "gem", "-", "-", "gem"}},
        {"a merge into a document of macros only", kRing + "end\r\n",
         kGem + kRing + kCalls + "end\r\n", true, localKnown},
    };
    for (const BindingCase& each : cases) {
        SCOPED_TRACE(each.what);
        const Outcome opened = open(each.base, each.file, readMacroDataSheetBytes);
        EXPECT_EQ(opened.read, each.read);
        EXPECT_EQ(opened.bindings, each.bindings);
        EXPECT_EQ(opened, open(each.base, each.file, readThenLookUpEveryCall));
    }
    shellDirectories().source.clear();
}

} // namespace
