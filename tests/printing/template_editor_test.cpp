/*
 * Runs TemplateEditor's commands on a template built in memory and checks the page contents,
 * device points, selection and modified flag they leave behind. The fixture owns the template and
 * the editor is given a reference to it, so a test can change or read the page directly between
 * commands. Objects go on the page first, then the editor is made and the commands follow. Undo
 * steps, held copies and refusals are traced through several commands in a row, so the order of
 * calls inside a test matters.
 */
#include "printing/template_editor.h"

#include "printing/print_template_reader.h"
#include "printing/print_template_writer.h"
#include "resources/resource.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// 1440 pixels per inch, so that device pixels and twips are the same.
class TemplateEditorTest : public testing::Test {
  protected:
    // Clearing the flags gives modified() a known start, so a set bit comes from the command under
    // test.
    TemplateEditorTest() {
        made = newPrintTemplate();
        made->pixelsPerInchX = 1440;
        made->pixelsPerInchY = 1440;
        made->flags = 0;
    }

    // Puts an object straight into the current page's list without going through the editor, so
    // there is no undo step and no modified flag. It goes to the end of the list, which is the
    // front of the drawing order. It is selected by default because the commands work on the
    // selection.
    PrintTemplateObject& add(int16_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             uint32_t flags = 0, int16_t pen = 0, bool selected = true) {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = type;
        object->x1 = x1;
        object->y1 = y1;
        object->x2 = x2;
        object->y2 = y2;
        object->attributes.flags = flags;
        object->attributes.penWidthTwips = pen;
        object->flags = selected ? uint32_t{kObjectSelected} : 0u;
        // The bounds are worked out from what the object itself holds, so its device points must
        // be filled in first.
        updateObjectDeviceCoords(*made, *object);
        updateObjectBounds(*object);
        made->pages[made->currentPage].editObjects().push_back(std::move(object));
        // The reference names the object on the heap, not its slot in the list, so it still holds
        // when later calls make the list grow.
        return *made->pages[made->currentPage].objects().back();
    }

    // Gives the current page's objects from back to front as plain pointers, so that a whole order
    // can be compared at once. It is a snapshot and has to be asked for again after a command.
    std::vector<PrintTemplateObject*> objects() {
        std::vector<PrintTemplateObject*> listed;
        for (const auto& object : made->pages[made->currentPage].objects())
            listed.push_back(object.get());
        return listed;
    }

    bool modified() const { return (made->flags & kTemplateModified) != 0; }

    MessageRecorder messages;
    std::unique_ptr<PrintTemplate> made;
};

TEST_F(TemplateEditorTest, AlignmentCountsTheHalfPenOfFramedObjectsAndLines) {
    auto& box = add(kObjectRectangle, 1000, 100, 2000, 500, kAttributeFramed, 40);
    auto& line = add(kObjectLine, 600, 700, 1500, 900, 0, 20);
    auto& loose = add(kObjectEllipse, 900, 100, 1200, 300, 0, 0, false);
    TemplateEditor editor(*made);
    ASSERT_TRUE(editor.alignSelection(IDM_ALIGN_LEFT_SIDES));
    // The line's edge is 600 - 10; the box's frame edge lands there.
    EXPECT_EQ(590 + 20, box.x1);
    EXPECT_EQ(600, line.x1);
    EXPECT_EQ(900, loose.x1) << "an unselected object stays";
    EXPECT_EQ(610, box.device.x1) << "device points follow";
    EXPECT_TRUE(modified());
    EXPECT_FALSE(editor.alignSelection(IDM_ALIGN_LEFT_SIDES)) << "nothing left to move";

    // The lowest edge is the line's, 900 + 10 = 910, so the box's y2 becomes 890 and its half pen
    // of 20 reaches the same edge.
    ASSERT_TRUE(editor.alignSelection(IDM_ALIGN_BOTTOMS));
    EXPECT_EQ(910, box.y2 + 20);
    ASSERT_TRUE(editor.undo());
    // Looked up through objects() again, so the check does not depend on the old reference still
    // naming an object on the page after undo.
    EXPECT_EQ(500, objects()[0]->y2);
}

TEST_F(TemplateEditorTest, CentringTakesTheTopOrWithShiftTheBottomObjectAsReference) {
    add(kObjectRectangle, 0, 0, 100, 100);
    add(kObjectRectangle, 1000, 500, 1400, 900);
    TemplateEditor editor(*made);
    // The second object is 400 wide, so centring it on 50 puts its left side at 50 - 200 = -150.
    ASSERT_TRUE(editor.centerSelection(IDM_CENTER_HORIZONTALLY, false));
    EXPECT_EQ(-150, objects()[1]->x1) << "centred under the top object's centre, 50";
    // Both objects must be back in place before the other reference is tried, or their centres
    // would already agree.
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.centerSelection(IDM_CENTER_HORIZONTALLY, true));
    EXPECT_EQ(1150, objects()[0]->x1) << "centred on the bottom object's centre, 1200";
    ASSERT_TRUE(editor.centerSelection(IDM_CENTER_VERTICALLY, false));
}

// The line's height is 0. If it counted, the smallest height would be 0 and the boxes would
// collapse; left out, the smallest is 100. Its width of 400 does count and is the largest.
TEST_F(TemplateEditorTest, EqualSizesLeaveLinesWithoutThatExtentAlone) {
    add(kObjectRectangle, 0, 0, 100, 300);
    add(kObjectRectangle, 0, 0, 200, 100);
    add(kObjectHorizontalLine, 0, 50, 400, 50);
    TemplateEditor editor(*made);
    ASSERT_TRUE(editor.sizeSelection(IDM_SMALLEST_HEIGHT));
    EXPECT_EQ(100, objects()[0]->y2);
    EXPECT_EQ(50, objects()[2]->y2) << "the horizontal line keeps its place";
    ASSERT_TRUE(editor.sizeSelection(IDM_LARGEST_WIDTH));
    EXPECT_EQ(400, objects()[0]->x2);
    EXPECT_EQ(400, objects()[1]->x2);
}

TEST_F(TemplateEditorTest, OrderCommandsKeepTheSelectionsOwnOrder) {
    auto& a = add(kObjectRectangle, 0, 0, 10, 10, 0, 0, false);
    auto& b = add(kObjectRectangle, 0, 0, 10, 10);
    auto& c = add(kObjectRectangle, 0, 0, 10, 10, 0, 0, false);
    auto& d = add(kObjectRectangle, 0, 0, 10, 10);
    TemplateEditor editor(*made);
    // The list runs from back to front. The selected b and d move to the end together, b still
    // behind d, and a and c close up in their old order.
    ASSERT_TRUE(editor.bringToFront());
    EXPECT_EQ((std::vector<PrintTemplateObject*>{&a, &c, &b, &d}), objects());
    ASSERT_TRUE(editor.sendToBack());
    EXPECT_EQ((std::vector<PrintTemplateObject*>{&b, &d, &a, &c}), objects());
}

// The line runs from bottom right to top left. Adding 16 to both ends keeps it so, where putting
// the corners in order would turn it round.
TEST_F(TemplateEditorTest, DuplicateMovesTheSelectionToCopiesOffsetBySixteenPixels) {
    auto& line = add(kObjectLine, 300, 300, 100, 100);
    TemplateEditor editor(*made);
    ASSERT_TRUE(editor.duplicateSelection());
    ASSERT_EQ(2u, objects().size());
    const PrintTemplateObject& copy = *objects()[1];
    EXPECT_FALSE(isSelected(line));
    EXPECT_TRUE(isSelected(copy));
    EXPECT_EQ((DevicePoints{316, 316, 116, 116}), copy.device) << "its direction kept";
    EXPECT_EQ(316, copy.x1);
}

TEST_F(TemplateEditorTest, HeldObjectsAreIndependentOfThePageAndPasteAsOftenAsAsked) {
    auto& box = add(kObjectTextBox, 100, 100, 900, 400);
    box.editExtras().text = "Name: %name%";
    TemplateEditor editor(*made);
    // The copy is taken before the box is changed, so both pastes must bring back the old text and
    // position, not what the page holds now.
    const HeldObjects held = editor.copySelection();
    box.editExtras().text = "changed";
    box.x1 = 0;
    ASSERT_TRUE(editor.pasteHeld(held));
    ASSERT_TRUE(editor.pasteHeld(held));
    ASSERT_EQ(3u, objects().size());
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ("Name: %name%", objects()[i]->extras().text.value_or(""));
        EXPECT_EQ(100, objects()[i]->x1);
    }
    // Two pastes from the same held copy must be two separate objects.
    EXPECT_NE(objects()[1], objects()[2]);
    EXPECT_EQ(1u, editor.selectedCount()) << "the last paste is selected";

    editor.selectAll();
    const HeldObjects cut = editor.cutSelection();
    EXPECT_EQ(3u, cut.size());
    EXPECT_TRUE(objects().empty());
    EXPECT_FALSE(editor.copySelection().size()) << "copy with nothing selected holds nothing";
}

TEST_F(TemplateEditorTest, PastedTextIsCentredAndSizedToItsText) {
    made->defaultAttributes.flags = kAttributeFramed;
    made->defaultAttributes.penWidthTwips = 10;
    TemplateEditor editor(*made);
    // The finished box is 313 wide, 13 more than the measured 300. Half of that, cut down to 156,
    // is taken from the centre: 1000 - 156 = 844, and 844 + 313 = 1157. The height works the same
    // way from 200: 1000 - 106 = 894.
    PrintTemplateObject* pasted = editor.pasteText("abc", 300, 200, {1000, 1000});
    ASSERT_TRUE(pasted);
    EXPECT_EQ(kObjectText, pasted->type);
    EXPECT_EQ(0, pasted->extras().textBoxId);
    EXPECT_EQ(844, pasted->x1);
    EXPECT_EQ(1157, pasted->x2) << "its width plus the frame and the gap inside it";
    EXPECT_EQ(894, pasted->y1);
    EXPECT_TRUE(isSelected(*pasted));
}

TEST_F(TemplateEditorTest, FormatsMergeToTheDefaultsAndApplyToDefaultsWithNoSelection) {
    auto& bold = add(kObjectText, 0, 0, 100, 100);
    bold.editExtras().textStyle.styleBits = kStyleBold;
    auto& plain = add(kObjectText, 0, 200, 100, 300);
    auto& shape = add(kObjectRectangle, 0, 0, 10, 10, kAttributeFramed, 5);
    TemplateEditor editor(*made);
    // One text is bold and the other is not, so the merged style falls back to the default, which
    // is not bold. The command therefore turns bold on for both instead of switching each one
    // over.
    ASSERT_TRUE(editor.applyFormatCommand(IDM_BOLD));
    EXPECT_EQ(kStyleBold, bold.extras().textStyle.styleBits);
    EXPECT_EQ(kStyleBold, plain.extras().textStyle.styleBits);
    EXPECT_EQ(kStyleBold, editor.currentFormats().style.styleBits);
    // Two points are 40 twips. The device pen width is also 40 because a pixel is a twip here.
    ASSERT_TRUE(editor.applyFormatCommand(IDM_LINE_2_POINT));
    EXPECT_EQ(40, shape.attributes.penWidthTwips);
    EXPECT_EQ(40, shape.attributes.penWidth);

    // The earlier commands changed selected objects and marked the template, so the flag is
    // cleared before the defaults are tried.
    made->flags = 0;
    editor.clearSelection();
    // With nothing selected the command returns false, yet it still takes effect on the defaults:
    // the default size is now 280 twips, or 14 points.
    EXPECT_FALSE(editor.applyFormatCommand(IDM_FONT_SIZE_FIRST + 5));
    EXPECT_EQ(280, made->defaultTextStyle.size);
    EXPECT_FALSE(editor.applyFormatCommand(IDM_FILLED));
    EXPECT_EQ(uint32_t{kAttributeFramed}, made->defaultAttributes.flags);
    EXPECT_FALSE(modified()) << "the defaults are no change to the template";
}

TEST_F(TemplateEditorTest, UndoStepsBackThroughMovesDeletesAndCreations) {
    add(kObjectRectangle, 100, 100, 200, 200);
    TemplateEditor editor(*made);
    ASSERT_TRUE(editor.moveSelection(10, 20, false));
    EXPECT_EQ(110, objects()[0]->x1);
    EXPECT_EQ(220, objects()[0]->y2);
    ASSERT_TRUE(editor.deleteSelection());
    ASSERT_TRUE(editor.createObject(kObjectEllipse, {50, 50}, {10, 10}, false));
    EXPECT_EQ((std::vector<int16_t>{kObjectEllipse}), std::vector<int16_t>{objects()[0]->type});
    // The steps come off in reverse: the ellipse goes first, then the deleted rectangle returns
    // where the move had left it, at 110, and last the move itself is taken back to 100. A fourth
    // undo finds nothing.
    ASSERT_TRUE(editor.undo());
    EXPECT_TRUE(objects().empty());
    ASSERT_TRUE(editor.undo());
    ASSERT_EQ(1u, objects().size());
    EXPECT_EQ(110, objects()[0]->x1);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(100, objects()[0]->x1);
    EXPECT_EQ(100, objects()[0]->device.x1);
    EXPECT_FALSE(editor.undo());
    EXPECT_FALSE(editor.takeDamage().empty());
}

TEST_F(TemplateEditorTest, SelectionByRectangleTabAndPages) {
    auto& inside = add(kObjectRectangle, 100, 100, 200, 200, 0, 0, false);
    add(kObjectRectangle, 150, 150, 600, 600, 0, 0, false);
    TemplateEditor editor(*made);
    editor.selectInside({0, 0, 300, 300});
    EXPECT_EQ(&inside, editor.firstSelected());
    EXPECT_EQ(1u, editor.selectedCount()) << "only what lies wholly inside";
    ASSERT_TRUE(editor.selectNextInOrder(false));
    EXPECT_EQ(objects()[1], editor.firstSelected());
    ASSERT_TRUE(editor.selectNextInOrder(false));
    EXPECT_EQ(&inside, editor.firstSelected()) << "Tab wraps";

    made->pages.push_back(PrintTemplatePage());
    editor.nextPage();
    EXPECT_EQ(1u, made->currentPage);
    EXPECT_FALSE(isSelected(inside)) << "the old page's selection is cleared";
    editor.nextPage();
    EXPECT_EQ(0u, made->currentPage) << "Next Page on the last page goes to the first";
    editor.previousPage();
    EXPECT_EQ(1u, made->currentPage);
}

TEST_F(TemplateEditorTest, AFullPageTakesNoMoreObjects) {
    // Fills the page to one below the limit, so the first creation takes the last place and the
    // next is refused.
    for (std::size_t i = 0; i < kMaxPageObjects - 1; ++i)
        add(kObjectRectangle, 0, 0, 10, 10, 0, 0, false);
    TemplateEditor editor(*made);
    ASSERT_TRUE(editor.createObject(kObjectRectangle, {0, 0}, {20, 20}, false));
    EXPECT_FALSE(editor.createObject(kObjectRectangle, {0, 0}, {20, 20}, false));
    EXPECT_EQ(EditRefusal::pageFull, editor.lastRefusal());
    // The object just created is the selection, so there is something to duplicate and it is the
    // full page that stops it.
    EXPECT_FALSE(editor.duplicateSelection());
    EXPECT_EQ(kMaxPageObjects, objects().size());
}

TEST_F(TemplateEditorTest, AnEditedTemplateReadsBackAsEdited) {
    add(kObjectRectangle, 100, 100, 200, 200, kAttributeFramed, 20);
    TemplateEditor editor(*made);
    editor.createObject(kObjectText, {300, 300}, {1300, 600}, false);
    editor.setObjectText(*editor.firstSelected(), "Designed here");
    editor.selectAll();
    editor.moveSelection(40, 0, false);
    // Goes through the file format and back, so the checks use x1 in twips and not the device
    // points. Both objects were moved by 40: 100 becomes 140 and 300 becomes 340.
    const auto read = decodePrintTemplate(encodePrintTemplate(*made), "edited.prt");
    ASSERT_TRUE(read);
    const auto& page = read->pages[0];
    ASSERT_EQ(2u, page.objects().size());
    EXPECT_EQ(140, page.objects()[0]->x1);
    EXPECT_EQ(340, page.objects()[1]->x1);
    EXPECT_EQ("Designed here", page.objects()[1]->extras().text.value_or(""));
    EXPECT_EQ(1, page.objects()[1]->extras().textBoxId);
    // Reading the template back must not have put up any message.
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
