/*
 * Checks which line of a script list is preselected for converting a sheet to a template. Each
 * case passes the template's details, the sheet's old level, the lines and a remembered name, and
 * expects an index into those lines or -1.
 */
#include "files/conversion_choice.h"
#include "files/file_info.h"

#include <gtest/gtest.h>

namespace {

FileInfo script(const char* from, int fromLevel, const char* to, int toLevel) {
    FileInfo info;
    info.gameSystem = from;
    info.level = fromLevel;
    info.secondGameSystem = to;
    info.secondLevel = toLevel;
    return info;
}

TEST(ConversionChoiceTest, PicksTheScriptThatFitsTheTemplate) {
    FileInfo templateInfo;
    templateInfo.gameSystem = "Emberfall";
    templateInfo.level = 3;
    const FileInfo exact = script("Emberfall", 2, "emberfall", 3);
    // Level 0 stands for no level given. The exact script needs old level 2, so at old level 1
    // only the two loose ones remain and the later, index 3, wins.
    const FileInfo loose1 = script("Emberfall", 0, "Emberfall", 0);
    const FileInfo loose2 = script("Emberfall", 2, "Emberfall", 0);
    const FileInfo elsewhere = script("Emberfall", 0, "Lowlands", 0);
    const std::vector<ConversionScriptLine> lines = {{"(None)", nullptr},
                                                     {"loose1.cnv", &loose1},
                                                     {"exact.cnv", &exact},
                                                     {"loose2.cnv", &loose2},
                                                     {"lowlands.cnv", &elsewhere}};
    const struct {
        const char* title;
        const FileInfo* templateInfo;
        int oldLevel;
        std::vector<ConversionScriptLine> lines;
        const char* remembered;
        int expected;
    } cases[] = {
        {"levels match", &templateInfo, 2, lines, "", 2},
        {"the later of two without levels", &templateInfo, 1, lines, "", 3},
        {"no candidate: the remembered name", &templateInfo, 1, {lines[0], lines[4]}, "LOWL", 1},
        {"the remembered name is nowhere", nullptr, 1, lines, "gone", -1},
        {"nothing remembered: (None)", nullptr, 1, lines, "", 0},
    };
    for (const auto& each : cases)
        EXPECT_EQ(
            pickConversionScript(each.templateInfo, each.oldLevel, each.lines, each.remembered),
            each.expected)
            << each.title;
}

} // namespace
