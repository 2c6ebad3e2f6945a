/*
 * Checks how the arguments of a save command and the state of the group become a save request. The
 * first argument names the filter, the second the folder and the third the file extension, which
 * also picks the kind. savedGroup() supplies the same group each time, so that only the arguments
 * vary.
 */
#include "shell/group_save_request.h"

#include <gtest/gtest.h>

namespace {

GroupSaveSource savedGroup(std::vector<std::string> arguments) {
    GroupSaveSource source;
    source.arguments = std::move(arguments);
    source.groupFilter = "Group Filter";
    source.sourceDirectory = "C:\\Vell";
    source.groupTitle = "party.group";
    source.groupPath = "C:\\Groups\\party.group";
    return source;
}

TEST(GroupSaveRequest, ArgumentsNameTheFilterFolderAndKind) {
    struct Case {
        std::vector<std::string> arguments;
        std::string filter;
        int kind;
        std::string folder;
        std::string output;
    };
    // Case does not matter for the kind, but the output name keeps the extension as written. An
    // unknown extension such as doc gives kind 1, like a missing one. An empty folder argument
    // leaves initialFolder empty, yet the output name then takes the folder of groupPath, as in
    // C:\Groups\party.rtf.
    const Case cases[] = {
        {{}, "Group Filter", 1, "", ""},
        {{"Sheet"}, "Sheet", 1, "", ""},
        {{"Sheet", "%sourceDirectory%\\out", "HTML"},
         "Sheet",
         2,
         "C:\\Vell\\out",
         "C:\\Vell\\out\\party.HTML"},
        {{"Sheet", "", "rtf"}, "Sheet", 3, "", "C:\\Groups\\party.rtf"},
        {{"Sheet", "D:\\x", "mds"}, "Sheet", 4, "D:\\x", "D:\\x\\party.mds"},
        {{"Sheet", "D:\\x", "doc"}, "Sheet", 1, "D:\\x", "D:\\x\\party.doc"},
        {{"Sheet", "D:\\x"}, "Sheet", 1, "D:\\x", ""},
    };
    for (const Case& c : cases) {
        const GroupSaveRequest request = groupSaveRequest(savedGroup(c.arguments));
        // back() must not be called on an empty vector.
        const std::string label = c.arguments.empty() ? "none" : c.arguments.back();
        EXPECT_EQ(request.filterName, c.filter) << label;
        EXPECT_EQ(request.kind, c.kind) << label;
        EXPECT_EQ(request.initialFolder, c.folder) << label;
        EXPECT_EQ(request.outputName, c.output) << label;
    }
}

TEST(GroupSaveRequest, NoOutputNameWithoutAFileExtension) {
    GroupSaveSource untitled = savedGroup({"Sheet", "D:\\x", "html"});
    untitled.untitled = true;
    EXPECT_EQ(groupSaveRequest(untitled).outputName, "");
    // An untitled group loses only the output name; the kind still follows the html argument.
    EXPECT_EQ(groupSaveRequest(untitled).kind, 2);

    GroupSaveSource bare = savedGroup({"Sheet", "", "html"});
    bare.groupPath = "C:\\my.groups\\party";
    EXPECT_EQ(groupSaveRequest(bare).outputName, "") << "the folder's dot is no extension";
}

} // namespace
