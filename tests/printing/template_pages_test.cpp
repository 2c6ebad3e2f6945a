// The page rules of the designer's page dialogs, the Edit Object dialog's
// placement, and the editor's changes made through those dialogs.
#include "printing/object_placement.h"
#include "printing/template_editor.h"
#include "printing/template_pages.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Adds a page at the end. The reference points into the template's page list, so it is good only
// until another page is added. A null background leaves the page without one.
PrintTemplatePage& addPage(PrintTemplate& made, const char* name, int16_t type = kPageNormal,
                           const char* background = nullptr) {
    PrintTemplatePage& page = made.pages.emplace_back();
    page.setName(name);
    page.type = type;
    if (background)
        page.setBackgroundPageName(background);
    return page;
}

// The page names in order, with an empty text for a page that has no name.
std::vector<std::string> names(const PrintTemplate& made) {
    std::vector<std::string> listed;
    for (const PrintTemplatePage& page : made.pages)
        listed.push_back(page.name().value_or(""));
    return listed;
}

// Frame (a background), two pages over it, and a page of its own.
class TemplatePagesTest : public testing::Test {
  protected:
    // Character names its background "frame" in small letters while the page is "Frame", so the
    // tests also show that such references are matched without regard to case.
    TemplatePagesTest() {
        made.pages.clear();
        addPage(made, "Frame", kPageBackground);
        addPage(made, "Character", kPageNormal, "frame");
        addPage(made, "Spells", kPageContinuation, "Frame");
        addPage(made, "Notes");
    }
    PrintTemplate made;
};

TEST_F(TemplatePagesTest, FieldsAreRefusedForADuplicateNameOrTheirOwnBackground) {
    PrintTemplatePage& notes = made.pages[3];
    struct Case {
        PageFields fields;
        PageFieldsProblem expected;
    };
    // The fields are type, name, expression and background page. A name is compared with those of
    // the other pages whatever its case, so "SPELLS" clashes with Spells while "NOTES" is just the
    // page's own name.
    const Case cases[] = {
        {{kPageNormal, "SPELLS", "", ""}, PageFieldsProblem::duplicateName},
        {{kPageNormal, "NOTES", "", ""}, PageFieldsProblem::none}, // its own name in other case
        {{kPageNormal, "Notes", "", "notes"}, PageFieldsProblem::ownBackground},
        {{kPageNormal, "Extra", "", "Frame"}, PageFieldsProblem::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, checkPageFields(made, notes, c.fields)) << c.fields.name;
    // Frame is the one page of the background type, so it is the only choice for Notes and there
    // is none for Frame itself.
    EXPECT_EQ((std::vector<std::string>{"Frame"}), backgroundChoices(made, notes));
    EXPECT_TRUE(backgroundChoices(made, made.pages[0]).empty()) << "not itself";
}

// The references are page names and not pointers, so a renamed background would be lost to the
// pages that use it unless their references are changed with it.
TEST_F(TemplatePagesTest, ABackgroundPageRenamedOrRetypedTakesItsReferencesAlong) {
    PrintTemplatePage& frame = made.pages[0];
    EXPECT_EQ(2u, countBackgroundReferences(made, frame));
    PageFields renamed = pageFieldsOf(frame);
    renamed.name = "Border";
    ASSERT_EQ(ReferenceChange::rename, referenceChangeFor(frame, renamed));
    // Comes before the new fields are stored, because the references are found by the name the
    // page still has.
    updateBackgroundReferences(made, frame, renamed.name);
    storePageFields(frame, renamed);
    EXPECT_EQ("Border", made.pages[1].backgroundPageName().value_or(""));
    EXPECT_EQ("Border", made.pages[2].backgroundPageName().value_or(""));

    PageFields retyped = pageFieldsOf(frame);
    retyped.type = kPageNormal;
    ASSERT_EQ(ReferenceChange::remove, referenceChangeFor(frame, retyped));
    // An empty name removes the references instead of renaming them.
    updateBackgroundReferences(made, frame, "");
    EXPECT_FALSE(made.pages[1].backgroundPageName());
    EXPECT_FALSE(made.pages[2].backgroundPageName());
    PageFields notes = pageFieldsOf(made.pages[3]);
    notes.name = "Remarks";
    EXPECT_EQ(ReferenceChange::none, referenceChangeFor(made.pages[3], notes))
        << "a Normal page has no references to take along";
}

TEST_F(TemplatePagesTest, StoringFieldsDropsTheExpressionOfTypesWithoutOne) {
    PrintTemplatePage& spells = made.pages[2];
    // The empty background name takes away the page's reference to Frame.
    PageFields fields{kPageOptional, "Spells", "HasSpells", ""};
    storePageFields(spells, fields);
    EXPECT_EQ("HasSpells", spells.expression().value_or(""));
    EXPECT_FALSE(spells.backgroundPageName());
    // The fields still hold "HasSpells", but a Normal page has no use for an expression, so the
    // store drops it by type.
    fields.type = kPageNormal;
    storePageFields(spells, fields);
    EXPECT_FALSE(spells.expression());
}

TEST_F(TemplatePagesTest, ANewPageTakesTheFirstFreeName) {
    // The name is made from the position counted from one, so index 4 gives Page 5.
    EXPECT_EQ("Page 5", newPageName(made, 4));
    addPage(made, "Page 3");
    addPage(made, "page 2-1");
    // Index 2 would give Page 3. As that is taken, the number before it gets a suffix, counted up
    // until the name is free; "page 2-1" blocks Page 2-1 in spite of its small letters.
    EXPECT_EQ("Page 2-2", newPageName(made, 2)) << "Page 3 and Page 2-1 are taken";
}

// currentPage is an index, so each change to the list has to adjust it to keep the same page in
// view. Spells is followed from 2 to 3 by the insertion before it, to 4 by the swap and back to 3
// when the first page goes.
TEST_F(TemplatePagesTest, TheCurrentPageFollowsItsPageThroughInsertRemoveAndSwap) {
    made.currentPage = 2; // Spells
    insertTemplatePage(made, 1, PrintTemplatePage());
    EXPECT_EQ(3u, made.currentPage);
    swapTemplatePages(made, 3, 4);
    EXPECT_EQ(4u, made.currentPage);
    EXPECT_EQ("Spells", *made.pages[made.currentPage].name());
    removeTemplatePage(made, 0);
    EXPECT_EQ("Spells", *made.pages[made.currentPage].name());
    // Index 3 was the last page. With it gone the index has to drop to 2, or it would point past
    // the end.
    removeTemplatePage(made, made.currentPage); // the last page: the new last follows
    EXPECT_EQ("Notes", *made.pages[made.currentPage].name());
    EXPECT_EQ((std::vector<std::string>{"", "Character", "Notes"}), names(made));
}

TEST_F(TemplatePagesTest, ContinuationTagsAreListedOnceAndOtherBoxesFound) {
    // Puts a text box on the given page. A null tag leaves the box without one, which is not the
    // same as an empty tag.
    auto box = [&](std::size_t page, const char* tag) -> PrintTemplateObject& {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = kObjectTextBox;
        if (tag)
            object->editExtras().continuationTag = tag;
        made.pages[page].editObjects().push_back(std::move(object));
        return *made.pages[page].objects().back();
    };
    PrintTemplateObject& first = box(1, "spells");
    box(2, "gear");
    box(3, "spells");
    box(3, nullptr);
    // The tags come in page order, and the second "spells" is not listed again.
    EXPECT_EQ((std::vector<std::string>{"spells", "gear"}), continuationTags(made));
    // The box asked about is left out of the search, so the answer comes from the one on page 3
    // and turns false once that page is emptied.
    EXPECT_TRUE(otherBoxHasTag(made, first, "spells"));
    made.pages[3].editObjects().clear();
    EXPECT_FALSE(otherBoxHasTag(made, first, "spells"));
}

TEST(ObjectPlacementTest, ALineKeepsItsDirectionWhenPlaced) {
    PrintTemplateObject line;
    line.type = kObjectLine;
    line.x1 = 2000;
    line.y1 = 100;
    line.x2 = 500;
    line.y2 = 900;
    // The placement is the box around the line, so the left is the smaller x, 500, and the width
    // 2000 - 500 = 1500. The direction is lost here and has to come from the line itself when a
    // placement is applied.
    const ObjectPlacement shown = placementOf(line);
    EXPECT_EQ(500, shown.left);
    EXPECT_EQ(100, shown.top);
    EXPECT_EQ(1500, shown.width);
    EXPECT_EQ(800, shown.height);
    // The line still starts at its right end: x1 = 1000 + 300 = 1300 and x2 = 1000.
    applyPlacement(line, {1000, 200, 300, 400});
    EXPECT_EQ(1300, line.x1);
    EXPECT_EQ(1000, line.x2) << "still drawn right to left";
    EXPECT_EQ(200, line.y1);
    EXPECT_EQ(600, line.y2);
}

TEST(ObjectPlacementTest, ABitmapsNaturalSizeIsItsPicturesAtTheResolution) {
    PrintTemplateObject bitmap;
    bitmap.type = kObjectBitmap;
    bitmap.x1 = bitmap.y1 = 100;
    bitmap.x2 = bitmap.y2 = 200;
    // The picture has no width or height yet, so there is no size to offer.
    EXPECT_FALSE(hasNaturalSize(bitmap));
    bitmap.editExtras().picture.width = 96;
    bitmap.editExtras().picture.height = 48;
    ASSERT_TRUE(hasNaturalSize(bitmap));
    // 96 pixels at 96 per inch are one inch, 1440 twips, and 48 are half of that. The top left
    // corner stays where it was.
    const std::optional<ObjectPlacement> natural = naturalPlacement(bitmap, 96, 96);
    ASSERT_TRUE(natural);
    EXPECT_EQ(100, natural->left);
    EXPECT_EQ(1440, natural->width);
    EXPECT_EQ(720, natural->height);
    // At one pixel per inch this would be 2,880,000,000,000 twips, too many for 32 bits, so the
    // width has to be limited before it is narrowed.
    bitmap.editExtras().picture.width = 2000000000; // a hostile file's size
    EXPECT_EQ(32767, naturalPlacement(bitmap, 1, 1)->width);
}

// The mapping mode says what unit the extents are in. In the first row 2540 hundredths of a
// millimetre are one inch, so 1440 twips. In the third, 30 inches would be 43200 twips and are
// held at 32767. A zero or negative extent, or an unknown mode, gives no placement at all.
TEST(ObjectPlacementTest, AMetafilesNaturalSizeComesFromItsModeAndExtents) {
    PrintTemplateObject metafile;
    metafile.type = kObjectMetafile;
    metafile.x1 = 300; // drawn right to left: it keeps that direction
    metafile.x2 = 100;
    metafile.y1 = 100;
    metafile.y2 = 200;
    EXPECT_TRUE(hasNaturalSize(metafile)) << "the button is offered before the size is known";
    const struct {
        int16_t mode, x, y;
        std::optional<int32_t> width, height;
    } cases[] = {
        {8, 2540, 1270, 1440, 720},                 // hundredths of a millimetre
        {1, 192, 96, 2880, 1440},                   // pixels at 96 per inch
        {5, 30000, 1000, 32767, 1440},              // 30 inches: longer than the file keeps
        {6, -100, 100, std::nullopt, std::nullopt}, // no size to take
        {6, 100, 0, std::nullopt, std::nullopt},
        {42, 100, 100, std::nullopt, std::nullopt}, // an unknown mode
    };
    for (const auto& each : cases) {
        // One object serves all the cases, so the mode and both extents are written anew each
        // time.
        metafile.editExtras().mappingMode = each.mode;
        metafile.editExtras().xExtent = each.x;
        metafile.editExtras().yExtent = each.y;
        const std::optional<ObjectPlacement> natural = naturalPlacement(metafile, 96, 96);
        // Checked before the placement is read, since a row without a size has nothing to read.
        ASSERT_EQ(each.width.has_value(), natural.has_value()) << each.mode << " " << each.x;
        if (!natural)
            continue;
        EXPECT_EQ(100, natural->left);
        EXPECT_EQ(100, natural->top);
        EXPECT_EQ(*each.width, natural->width) << each.mode;
        EXPECT_EQ(*each.height, natural->height) << each.mode;
    }
    // In this mode a unit is a twip, so the natural width is 1440. The metafile runs right to
    // left, so its x1 becomes 100 + 1440 = 1540 and x2 is the left side.
    metafile.editExtras().mappingMode = 6;
    metafile.editExtras().xExtent = metafile.editExtras().yExtent = 1440;
    applyPlacement(metafile, *naturalPlacement(metafile, 96, 96));
    EXPECT_EQ(1540, metafile.x1);
    EXPECT_EQ(100, metafile.x2);
}

// An object edited in a dialog is a changed copy written back over the one on the page. That must
// count as one undo step, while a change to the pages themselves throws the undo steps away.
TEST(TemplateEditorDialogsTest, AnUpdatedObjectIsUndoneAndChangedPagesForgetUndo) {
    auto made = newPrintTemplate();
    made->pixelsPerInchX = made->pixelsPerInchY = 1440;
    made->flags = 0;
    auto object = std::make_unique<PrintTemplateObject>();
    object->x2 = object->y2 = 500;
    object->flags = kObjectSelected;
    made->pages[0].editObjects().push_back(std::move(object));
    TemplateEditor editor(*made);
    PrintTemplateObject& shown = *made->pages[0].objects()[0];
    PrintTemplateObject changed = shown;
    // The copy is not selected, to show that the object on the page keeps its own selection bit.
    changed.flags = 0;
    changed.x2 = 900;
    editor.updateObject(shown, changed);
    EXPECT_EQ(900, shown.device.x2) << "device points follow";
    EXPECT_TRUE(shown.flags & kObjectSelected) << "the selection stays";
    EXPECT_TRUE(made->flags & kTemplateModified);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(500, made->pages[0].objects()[0]->x2);

    // Gives undo something to hold again, so that its loss after pagesChanged() is seen. The
    // object is looked up afresh because an undo came in between.
    editor.updateObject(*made->pages[0].objects()[0], changed);
    editor.pagesChanged();
    EXPECT_FALSE(editor.canUndo());
}

// One text object and one rectangle are selected, both centred, so the test can see which objects
// and which fields the font command touches.
TEST(TemplateEditorDialogsTest, FontChangesOnlyItsFieldsOfSelectedTextObjects) {
    auto made = newPrintTemplate();
    made->pixelsPerInchX = made->pixelsPerInchY = 1440;
    for (int16_t type : {kObjectText, kObjectRectangle}) {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = type;
        object->flags = kObjectSelected;
        object->editExtras().textStyle.justification = kJustifyCentre;
        made->pages[0].editObjects().push_back(std::move(object));
    }
    TemplateEditor editor(*made);
    ObjectFormats changed = editor.currentFormats();
    setFaceName(changed.style, "Arial");
    changed.style.size = 360;
    changed.style.justification = kJustifyRight; // not the font's
    EXPECT_FALSE(TemplateEditor::isFormatCommand(IDM_FONT)) << "it needs its dialog";
    // Takes only the face and size from the changed formats. The justification set above is
    // ignored and the text stays centred.
    ASSERT_TRUE(editor.applyChangedFormats(IDM_FONT, changed));
    const TextStyle& text = made->pages[0].objects()[0]->extras().textStyle;
    EXPECT_STREQ("Arial", text.faceName);
    EXPECT_EQ(360, text.size);
    EXPECT_EQ(kJustifyCentre, text.justification);
    EXPECT_EQ(0, made->pages[0].objects()[1]->extras().textStyle.size) << "not a text object";
}

TEST(TemplateEditorDialogsTest, ColoursChangeOnlyTheirOwnAttributeOfTheSelectionOrTheDefaults) {
    auto made = newPrintTemplate();
    made->pixelsPerInchX = made->pixelsPerInchY = 1440;
    made->flags = 0;
    for (uint32_t line : {0x0000FFu, 0x00FF00u}) {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = kObjectText;
        object->flags = kObjectSelected;
        object->attributes.lineColor = line;
        object->attributes.fillColor = 0xFFFFFF;
        object->editExtras().textStyle.size = 200;
        made->pages[0].editObjects().push_back(std::move(object));
    }
    TemplateEditor editor(*made);
    ObjectFormats changed = editor.currentFormats();
    // The two objects differ in line colour, so there is no common value to show.
    EXPECT_EQ(made->defaultAttributes.lineColor, changed.attributes.lineColor)
        << "differing colours start from the default";
    changed.attributes.lineColor = 0x123456;
    changed.attributes.fillColor = 0x654321; // not this command's
    changed.style.size = 480;
    // The command decides which field is taken. The fill colour and text size were changed too,
    // but must not reach the objects.
    ASSERT_TRUE(editor.applyChangedFormats(IDM_LINE_COLOR, changed));
    for (const auto& object : made->pages[0].objects()) {
        EXPECT_EQ(0x123456u, object->attributes.lineColor);
        EXPECT_EQ(0xFFFFFFu, object->attributes.fillColor);
        EXPECT_EQ(200, object->extras().textStyle.size);
    }
    EXPECT_TRUE(made->flags & kTemplateModified);
    // One undo takes back the whole command, and the first object has its own former colour again,
    // not a shared one.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(0x0000FFu, made->pages[0].objects()[0]->attributes.lineColor);

    made->flags = 0;
    editor.clearSelection();
    // Read again now that nothing is selected, so that the formats start from the defaults.
    changed = editor.currentFormats();
    changed.attributes.fillColor = 0x00C0FF;
    EXPECT_FALSE(editor.applyChangedFormats(IDM_FILL_COLOR, changed));
    EXPECT_EQ(0x00C0FFu, made->defaultAttributes.fillColor);
    // The default line colour is still 0, so the colour given to the selection earlier did not
    // stay behind in the defaults.
    EXPECT_EQ(0u, made->defaultAttributes.lineColor);
    EXPECT_FALSE(made->flags & kTemplateModified) << "the defaults are no change to the template";
}

} // namespace
