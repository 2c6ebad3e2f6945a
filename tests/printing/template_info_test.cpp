// A template's information stored from the dialog's fields: what is checked,
// what marks the template modified, and the form size.
#include "printing/template_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A form of 8.5 by 11 inches, since 12240 / 1440 = 8.5 and 15840 / 1440 = 11. The flags start at
// 0, so a modified bit seen later was set by the store.
std::unique_ptr<PrintTemplate> sampleTemplate() {
    auto made = newPrintTemplate();
    made->gameSystem = "Emberfall";
    made->sheetType = "Hero";
    made->level = 3;
    made->description = "A sheet";
    made->formWidth = 12240;
    made->formHeight = 15840;
    made->flags = 0;
    return made;
}

// The lengths pass through text and back. They must come back to the same twips, or opening the
// dialog and closing it unchanged would mark the template modified.
TEST(TemplateInfoTest, ShowsTheTemplateAndStoringItUnchangedLeavesItUnmodified) {
    auto made = sampleTemplate();
    const TemplateInfoFields fields = templateInfoOf(*made, kUnitInches);
    EXPECT_EQ("3", fields.level);
    EXPECT_EQ("8.5\"", fields.formWidth);
    EXPECT_EQ("11\"", fields.formHeight);
    EXPECT_EQ(TemplateInfoProblem::none, storeTemplateInfo(*made, fields, kUnitInches));
    EXPECT_EQ(0u, made->flags & kTemplateModified);
    EXPECT_EQ(12240, made->formWidth);
    EXPECT_EQ("A sheet", made->description.value_or(""));
}

// Each case changes one field of what the dialog would show. The game system is compared without
// regard to case, so other capitals are no change, while the sheet type is compared exactly, so
// "hero" for "Hero" is one.
TEST(TemplateInfoTest, EachSavedFieldMarksTheTemplateModifiedButThePrintSwitchesDoNot) {
    const struct {
        const char* what;
        std::function<void(TemplateInfoFields&)> change;
        bool marks;
    } cases[] = {
        {"level", [](TemplateInfoFields& f) { f.level = "4"; }, true},
        {"landscape", [](TemplateInfoFields& f) { f.landscape = true; }, true},
        {"game system", [](TemplateInfoFields& f) { f.gameSystem = "Lowlands"; }, true},
        {"game system case", [](TemplateInfoFields& f) { f.gameSystem = "EMBERFALL"; }, false},
        {"sheet type", [](TemplateInfoFields& f) { f.sheetType = "hero"; }, true},
        {"description", [](TemplateInfoFields& f) { f.description.clear(); }, true},
        {"include file", [](TemplateInfoFields& f) { f.includeFile = "extra.inc"; }, true},
        {"form width alone", [](TemplateInfoFields& f) { f.formWidth = "8\""; }, true},
        {"form size cleared", [](TemplateInfoFields& f) { f.formHeight.clear(); }, true},
        {"inhibit details", [](TemplateInfoFields& f) { f.inhibitDetails = true; }, false},
        {"prompt for margins", [](TemplateInfoFields& f) { f.promptForMargins = true; }, false},
    };
    for (const auto& each : cases) {
        // A new template for each case keeps one case's modified bit from passing to the next.
        auto made = sampleTemplate();
        TemplateInfoFields fields = templateInfoOf(*made, kUnitInches);
        each.change(fields);
        ASSERT_EQ(TemplateInfoProblem::none, storeTemplateInfo(*made, fields, kUnitInches))
            << each.what;
        EXPECT_EQ(each.marks, (made->flags & kTemplateModified) != 0) << each.what;
    }
}

TEST(TemplateInfoTest, StoresSwitchesTextsAndAClearedFormSize) {
    auto made = sampleTemplate();
    TemplateInfoFields fields = templateInfoOf(*made, kUnitCentimetres);
    fields.inhibitDetails = true;
    fields.promptForMargins = true;
    fields.landscape = true;
    // Longer than a name may be: the store cuts it to kTemplateNameLimit instead of refusing it.
    fields.gameSystem = std::string(30, 'g');
    fields.description.clear();
    fields.formWidth.clear(); // one length alone clears both
    ASSERT_EQ(TemplateInfoProblem::none, storeTemplateInfo(*made, fields, kUnitCentimetres));
    EXPECT_EQ(kTemplateInhibitDetails | kTemplateLandscape,
              made->flags & (kTemplateInhibitDetails | kTemplateLandscape));
    EXPECT_EQ(1, made->promptForMargins);
    EXPECT_EQ(std::string(kTemplateNameLimit, 'g'), made->gameSystem);
    EXPECT_FALSE(made->description.has_value());
    EXPECT_EQ(0, made->formWidth);
    EXPECT_EQ(0, made->formHeight);

    // The same fields are stored a second time, to show that the switches can be turned off again
    // and a cleared form size set anew.
    fields.inhibitDetails = false;
    fields.landscape = false;
    // 21.59 cm is 8.5 inches, so 12240 twips. The height names inches although the dialog's unit
    // is centimetres, and the written unit wins.
    fields.formWidth = "21.59cm";
    fields.formHeight = "11in";
    ASSERT_EQ(TemplateInfoProblem::none, storeTemplateInfo(*made, fields, kUnitCentimetres));
    EXPECT_EQ(0u, made->flags & (kTemplateInhibitDetails | kTemplateLandscape));
    EXPECT_EQ(12240, made->formWidth);
    EXPECT_EQ(15840, made->formHeight);
}

// Each row has one bad field and the rest good, so the problem returned can only be about that
// one. 65536 is one past the largest level, and the eleven-digit number does not even fit 32 bits.
// A form of 30 inches would be 43200 twips and is refused.
TEST(TemplateInfoTest, ABadFieldIsNamedAndNothingIsStored) {
    const struct {
        const char* level;
        const char* width;
        const char* height;
        TemplateInfoProblem problem;
    } cases[] = {
        {"65536", "8\"", "11\"", TemplateInfoProblem::badLevel},
        {"-1", "8\"", "11\"", TemplateInfoProblem::badLevel},
        {"2x", "8\"", "11\"", TemplateInfoProblem::badLevel},
        {"99999999999", "8\"", "11\"", TemplateInfoProblem::badLevel},
        {"4", "wide", "11\"", TemplateInfoProblem::badFormWidth},
        {"4", "-2\"", "11\"", TemplateInfoProblem::badFormWidth},
        {"4", "8\"", "30\"", TemplateInfoProblem::badFormHeight},
        {"4", "8\"", "11 furlongs", TemplateInfoProblem::badFormHeight},
    };
    for (const auto& each : cases) {
        auto made = sampleTemplate();
        TemplateInfoFields fields = templateInfoOf(*made, kUnitInches);
        fields.level = each.level;
        fields.formWidth = each.width;
        fields.formHeight = each.height;
        // A good change beside the bad field. It must not be stored either, which shows that the
        // fields are checked before the first one is written.
        fields.sheetType = "Changed";
        EXPECT_EQ(each.problem, storeTemplateInfo(*made, fields, kUnitInches)) << each.level;
        EXPECT_EQ(3, made->level) << each.level;
        EXPECT_EQ("Hero", made->sheetType) << each.level;
        EXPECT_EQ(12240, made->formWidth) << each.level;
        EXPECT_EQ(0u, made->flags & kTemplateModified) << each.level;
    }
    auto made = sampleTemplate();
    TemplateInfoFields fields = templateInfoOf(*made, kUnitInches);
    // The largest level accepted; the spaces around it are ignored.
    fields.level = " 65535 ";
    EXPECT_EQ(TemplateInfoProblem::none, storeTemplateInfo(*made, fields, kUnitInches));
    EXPECT_EQ(65535, made->level);
}

} // namespace
