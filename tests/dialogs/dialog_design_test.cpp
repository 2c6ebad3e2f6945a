// Design mode's geometry and record edits: hit tests, the rubber band, the
// rectangle edits with their undo entries, chain order and new items.

#include "dialogs/dialog_design.h"
#include "dialogs/dialog_design_undo.h"
#include "dialogs/dialog_item_clipboard.h"
#include "dialogs/dialog_item_edits.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/new_dialog_item.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/dialog_free.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Remembers which items the records moved and which sizes the window took.
class RecordingDesignView : public DialogDesignView {
  public:
    void itemRectChanged(SheetDialogRecord&, DialogItem& item) override { moved.push_back(&item); }
    // Stands in for resizing the real window, then reports the size back as that window's handler
    // would. Called during an undo, that report must not become a new undo entry, which the dialog
    // size test checks.
    void sizeDialogWindow(SheetDialogRecord& dialog, int width, int height) override {
        runningDuringResize = designUndoRunning();
        sizes.push_back({width, height});
        // The window's size handler would record the change now.
        recordDialogResize(*dialog.sheet, dialog, dialog.outerWidth, dialog.outerHeight);
    }
    std::vector<DialogItem*> moved;
    std::vector<std::pair<int, int>> sizes;
    bool runningDuringResize = false;
};

// Puts a recording view in place of the current one and gives the dialog a window that is only an
// address. The view pointer is shared beyond the fixture, so the constructor keeps the previous
// one and the destructor puts it back.
class DialogDesignTest : public DialogSheetTest {
  protected:
    DialogDesignTest() {
        previousView = setDialogDesignView(&view);
        // Non-null is all that counts: with a window set, undoing a resize goes to the view
        // instead of writing the size into the record.
        dialog().window = &fakeWindow;
    }
    // The body runs before the members are destroyed, so the view is out of use by the time it
    // goes.
    ~DialogDesignTest() override { setDialogDesignView(previousView); }

    // Adds an unnamed text item at the end of the chain, selected unless told otherwise. It takes
    // a width and a height, whereas the expected DesignRects hold left, top, right and bottom:
    // placed(50, 10, 50, 30) is {50, 10, 100, 40}.
    DialogItem& placed(int x, int y, int width, int height, bool selected = true) {
        DialogItem& item = addItem(kDlgItemText, "", "Text", false);
        item.x = static_cast<int16_t>(x);
        item.y = static_cast<int16_t>(y);
        item.width = static_cast<int16_t>(width);
        item.height = static_cast<int16_t>(height);
        setDlgItemSelected(item, selected);
        return item;
    }

    void undo() { ASSERT_EQ(performUndo(*sheet.undoStack, sheet), 1); }

    int fakeWindow = 0;
    RecordingDesignView view;
    DialogDesignView* previousView = nullptr;
};

TEST_F(DialogDesignTest, AlignMovesEachEdgeToTheOutermostAndOneUndoPutsAllBack) {
    struct Case {
        AlignEdge edge;
        DesignRect a, b, c; // expected
    };
    // Items end at 100, 120 and 90 on the right, at 40, 60, 30 at the bottom.
    const DesignRect a0{50, 10, 100, 40}, b0{70, 30, 120, 60}, c0{60, 20, 90, 30};
    // For the right edge the outermost is b's 120: a moves by 20 to 70..120 and c by 30 to
    // 90..120, sizes unchanged. For the bottom it is 60, so a moves down by 20 and c by 30.
    const Case cases[] = {
        {AlignEdge::right, {70, 10, 120, 40}, b0, {90, 20, 120, 30}},
        {AlignEdge::left, a0, {50, 30, 100, 60}, {50, 20, 80, 30}},
        {AlignEdge::top, a0, {70, 10, 120, 40}, {60, 10, 90, 20}},
        {AlignEdge::bottom, {50, 30, 100, 60}, b0, {60, 50, 90, 60}},
    };
    DialogItem& a = placed(50, 10, 50, 30);
    DialogItem& b = placed(70, 30, 50, 30);
    DialogItem& c = placed(60, 20, 30, 10);
    for (const Case& test : cases) {
        sheet.flags &= ~kSheetModified;
        alignSelectedDlgItems(sheet, dialog(), test.edge);
        EXPECT_EQ(dlgItemRect(a), test.a);
        EXPECT_EQ(dlgItemRect(b), test.b);
        EXPECT_EQ(dlgItemRect(c), test.c);
        EXPECT_TRUE(sheet.flags & kSheetModified);
        undo();
        EXPECT_EQ(dlgItemRect(a), a0);
        EXPECT_EQ(dlgItemRect(b), b0);
        EXPECT_EQ(dlgItemRect(c), c0);
    }
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(DialogDesignTest, SameSizeKeepsTopLeftCorners) {
    DialogItem& a = placed(0, 0, 10, 20);
    DialogItem& b = placed(50, 50, 30, 5);
    placed(90, 90, 7, 7, false);
    // The selected widths are 10 and 30, so a grows to 30 and b already fits; the heights 20 and 5
    // then shrink a to 5. Each call is an undo entry of its own, even though b stays as it is in
    // both.
    sizeSelectedDlgItems(sheet, dialog(), SizeTarget::largestWidth);
    EXPECT_EQ(dlgItemRect(a), (DesignRect{0, 0, 30, 20}));
    sizeSelectedDlgItems(sheet, dialog(), SizeTarget::smallestHeight);
    EXPECT_EQ(dlgItemRect(a), (DesignRect{0, 0, 30, 5}));
    EXPECT_EQ(dlgItemRect(b), (DesignRect{50, 50, 80, 55}));
    EXPECT_EQ(undoCount(), 2u);
}

TEST_F(DialogDesignTest, DistributeSpacesItemsEvenlyInOrderOfTheirEdges) {
    // Span 0..100, widths 10 + 20 + 10: gap (100 - 40) / 2 = 30.
    DialogItem& right = placed(90, 0, 10, 10);
    // The chain order is right, left, middle, so the spacing has to go by position instead. Middle
    // goes to 10 + 30 = 40, and 40 + 20 + 30 = 90 leaves right in place.
    DialogItem& left = placed(0, 5, 10, 10);
    DialogItem& middle = placed(15, 9, 20, 10);
    distributeSelectedDlgItems(sheet, dialog(), DistributeAxis::horizontal);
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(middle.x, 40);
    EXPECT_EQ(right.x, 90);
    EXPECT_EQ(middle.y, 9);
    undo();
    EXPECT_EQ(middle.x, 15);
}

TEST_F(DialogDesignTest, DistributeOfOverlappingItemsMovesNothingButIsRecorded) {
    placed(0, 0, 50, 10);
    placed(20, 0, 50, 10);
    DialogItem& third = placed(40, 0, 30, 10);
    // The widths add up to 130 over a span of 70, a gap of (70 - 130) / 2 = -30. That would put
    // the second item at 0 + 50 - 30 = 20 and the third at 40, where they are already; the view
    // hears of no move, yet an undo entry is made.
    distributeSelectedDlgItems(sheet, dialog(), DistributeAxis::horizontal);
    EXPECT_EQ(third.x, 40);
    EXPECT_TRUE(view.moved.empty());
    EXPECT_EQ(undoCount(), 1u);
    // Two items are not enough.
    setDlgItemSelected(third, false);
    distributeSelectedDlgItems(sheet, dialog(), DistributeAxis::vertical);
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(DialogDesignTest, MovingTheSelectionIsOneUndoEntryAndNothingWithoutOne) {
    DialogItem& a = placed(10, 10, 5, 5);
    DialogItem& b = placed(30, 30, 5, 5, false);
    moveSelectedDlgItems(sheet, dialog(), 3, -2);
    EXPECT_EQ(dlgItemRect(a), (DesignRect{13, 8, 18, 13}));
    EXPECT_EQ(b.x, 30);
    EXPECT_EQ(view.moved, std::vector<DialogItem*>{&a});
    setAllDlgItemsSelected(dialog(), false);
    moveSelectedDlgItems(sheet, dialog(), 1, 1);
    EXPECT_EQ(undoCount(), 1u);
    undo();
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(view.moved.back(), &a);
}

TEST_F(DialogDesignTest, ResizeTakesCornersInAnyOrderAndUndoesByPlace) {
    placed(0, 0, 5, 5, false);
    DialogItem& item = placed(10, 10, 20, 20);
    // The item ends at (30, 30), and a point one pixel off each way still hits that handle. The
    // index is 1 because the unselected item holds place 0.
    const HandleHit hit = handleAtPoint(dialog(), 31, 29);
    ASSERT_EQ(hit.item, &item);
    EXPECT_EQ(hit.index, 1);
    EXPECT_EQ(hit.corner, kHandleBottomRight);
    const DesignPoint fixed =
        handleCornerPoint(dlgItemRect(item), oppositeHandleCorner(hit.corner));
    // The corner opposite the dragged one, (10, 10), stays fixed. Dragging to (4, 50) crosses it
    // to the left, so the rectangle is put in order as left 4, right 10 instead of getting a
    // negative width.
    resizeDlgItem(sheet, dialog(), item, fixed, {4, 50});
    EXPECT_EQ(dlgItemRect(item), (DesignRect{4, 10, 10, 50}));
    undo();
    EXPECT_EQ(dlgItemRect(item), (DesignRect{10, 10, 30, 30}));
}

TEST_F(DialogDesignTest, HitTestsFindHandlesOfSelectedItemsOnlyAndBandsSelectWhatTheyTouch) {
    DialogItem& a = placed(10, 10, 20, 20, false);
    DialogItem& b = placed(40, 10, 20, 20, false);
    EXPECT_EQ(handleAtPoint(dialog(), 10, 10).item, nullptr);
    int index = -2;
    EXPECT_EQ(dlgItemFromPoint(dialog(), 45, 15, &index), &b);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(dlgItemFromPoint(dialog(), 35, 15, nullptr), nullptr);
    // A band whose corner lies on a's top-right corner touches it.
    selectDlgItemsInBand(dialog(), rectFromCorners(35, 0, 30, 10));
    // The corners in order give the band {30, 0, 35, 10}, which meets a at (30, 10) and ends 5
    // short of b.
    EXPECT_TRUE(a.hasFlag(kDlgItemSelected));
    EXPECT_FALSE(b.hasFlag(kDlgItemSelected));
    EXPECT_EQ(handleAtPoint(dialog(), 8, 12).corner, kHandleTopLeft);
    EXPECT_EQ(selectedDlgItemCount(dialog()), 1);
}

TEST_F(DialogDesignTest, ChainOrderFollowsFrontBackAndTabOrderMoves) {
    DialogItem& a = placed(0, 0, 1, 1, false);
    DialogItem& b = placed(0, 0, 1, 1);
    DialogItem& c = placed(0, 0, 1, 1, false);
    DialogItem& d = placed(0, 0, 1, 1);
    auto order = [this] { return dialogItemsInOrder(dialog()); };
    bringSelectedDlgItemsToFront(dialog());
    // The end of the chain is the front. Both moves keep b before d and a before c, so a group
    // keeps its own order.
    EXPECT_EQ(order(), (std::vector<DialogItem*>{&a, &c, &b, &d}));
    sendSelectedDlgItemsToBack(dialog());
    EXPECT_EQ(order(), (std::vector<DialogItem*>{&b, &d, &a, &c}));
    EXPECT_EQ(c.index, 3);
    // Clicking in reverse order in tab-order mode reverses the chain.
    for (int next = 0; next < 3; ++next)
        moveDlgItemInChain(dialog(), 3, next);
    // From b d a c, taking the last item to places 0, 1 and 2 gives c b d a, then c a b d, then c
    // a d b.
    EXPECT_EQ(order(), (std::vector<DialogItem*>{&c, &a, &d, &b}));
    // The taken items come out in chain order and are owned by the vector, so d may still be
    // compared; the ones left are numbered anew, which gives a the index 1.
    auto taken = takeSelectedDlgItems(dialog());
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].get(), &d);
    EXPECT_EQ(order(), (std::vector<DialogItem*>{&c, &a}));
    EXPECT_EQ(a.index, 1);
}

TEST_F(DialogDesignTest, DialogSizeUndoResizesTheWindowWithoutRecordingAgain) {
    // The record already has the new size, 300 by 200; recordDialogResize gets the old one, which
    // is what an undo has to restore.
    dialog().outerWidth = 300;
    dialog().outerHeight = 200;
    recordDialogResize(sheet, dialog(), 250, 150);
    EXPECT_EQ(undoCount(), 1u);
    undo();
    EXPECT_EQ(view.sizes, (std::vector<std::pair<int, int>>{{250, 150}}));
    EXPECT_TRUE(view.runningDuringResize);
    EXPECT_FALSE(designUndoRunning());
    EXPECT_EQ(undoCount(), 0u);
    // Without a window the record takes the size.
    dialog().window = nullptr;
    recordDialogResize(sheet, dialog(), 120, 80);
    undo();
    EXPECT_EQ(dialog().outerWidth, 120);
    EXPECT_EQ(dialog().outerHeight, 80);
}

TEST_F(DialogDesignTest, ANewDialogFontScalesPlacesAndSizesByEachDirectionsRatio) {
    DialogItem& item = placed(10, 20, 31, 15);
    dialog().clientWidth = 250;
    dialog().clientHeight = 100;
    // Twice as wide, 1.5 times as high: 15 * 1.5 rounds half up.
    rescaleDialogLayout(dialog(), 6, 12, 12, 18);
    using Place = std::array<int, 4>;
    auto place = [&] { return Place{item.x, item.y, item.width, item.height}; };
    EXPECT_EQ(place(), (Place{20, 30, 62, 23}));
    EXPECT_EQ(dialog().clientWidth, 500);
    EXPECT_EQ(dialog().clientHeight, 150);
    // An unmeasured old font leaves that direction alone; a huge ratio stops at the range.
    rescaleDialogLayout(dialog(), 0, 1, 5, 2000);
    // The vertical ratio is 2000: 30 would become 60000 and 23 would become 46000, both cut to
    // 32767, the largest int16_t.
    EXPECT_EQ(place(), (Place{20, 32767, 62, 32767}));
    EXPECT_EQ(dialog().clientWidth, 500);
}

TEST_F(DialogDesignTest, NewItemsTakeTheirShapeAndAFreeVariableName) {
    dialog().charWidth = 7;
    dialog().charHeight = 13;
    struct Case {
        int kind;
        int width, height;
        const char* text;
        const char* name;
    };
    // A new variable takes the first free name of variable, variable0, variable1 and so on. Edit
    // Text and Picture get plain names without a variable and so use up no number, which is why
    // the button is variable1. A null text stands for an item without one.
    const Case cases[] = {
        {kDlgItemEditVar, 42, 21, "0", "variable"},
        {kDlgItemCheckbox, 98, 20, "Checkbox", "variable0"},
        {kDlgItemEditText, 70, 21, "Edit Text", "Name"},
        {kDlgItemButton, 66, 25, "Button", "variable1"},
        {kDlgItemPicture, 60, 60, nullptr, "Picture"},
        {kDlgItemList, 140, 52, "0", "variable2"},
    };
    for (const Case& test : cases) {
        std::unique_ptr<DialogItem> item = makeNewDlgItem(sheet, dialog(), 0, test.kind, 5, 6);
        ASSERT_TRUE(item) << test.kind;
        EXPECT_EQ(item->width, test.width) << test.kind;
        EXPECT_EQ(item->height, test.height) << test.kind;
        EXPECT_EQ(textOrEmpty(item->text), test.text ? test.text : "") << test.kind;
        EXPECT_EQ(textOrEmpty(item->name), test.name) << test.kind;
        EXPECT_EQ(item->x, 5);
        DialogItem& added = appendDlgItem(dialog(), std::move(item));
        EXPECT_EQ(added.variable != nullptr, std::string(test.name).starts_with("variable"));
    }
    // Place 5 is the last case, the list. Its record repeats the item's variable name and points
    // at the same variable, so the two have to be changed together.
    const DialogItem* list = dlgItemAt(dialog(), 5);
    ASSERT_TRUE(list->list);
    EXPECT_EQ(list->list->name, "List Name");
    EXPECT_EQ(list->list->varName, "variable2");
    EXPECT_EQ(list->list->totalPrompt, "Total");
    EXPECT_EQ(list->list->variable, list->variable);
    EXPECT_EQ(makeNewDlgItem(sheet, dialog(), 0, 12345, 0, 0), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Missing case in addDlgItem"});
}

} // namespace

namespace {

class DialogItemEditsTest : public DialogSheetTest {};

TEST_F(DialogItemEditsTest, RenamingDefinesTheNewVariableFromTheShownValueAndDropsTheOld) {
    DialogItem& field = addItem(kDlgItemEditVar, "Luck", "7");
    ASSERT_EQ(renameDlgItemVariable(sheet, field, "Fortune"), 1);
    EXPECT_EQ(textOrEmpty(field.name), "Fortune");
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "Fortune"), field.variable);
    EXPECT_EQ(valueOf(field), ExprValue(7));
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "Luck"), nullptr);
    // Case only: the same variable under the name as typed.
    ExprSymbol* before = field.variable;
    // Names compare without regard to case, so the field's own variable must not count as taken
    // here; the symbol is kept and only the spelling in the field changes.
    ASSERT_EQ(renameDlgItemVariable(sheet, field, "FORTUNE"), 1);
    EXPECT_EQ(field.variable, before);
    EXPECT_EQ(textOrEmpty(field.name), "FORTUNE");
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(DialogItemEditsTest, BadOrTakenNamesAreRefusedAndChangeNothing) {
    DialogItem& field = addItem(kDlgItemEditVar, "Luck", "7");
    addItem(kDlgItemFormula, "Wits", "3");
    // A name may not be empty, start with a digit or hold a space. The last one clashes with Wits
    // despite the case, and the message quotes it as typed.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Illegal name: ''"},
        {"2nd", "Illegal name: '2nd'"},
        {"two words", "Illegal name: 'two words'"},
        {"wits", "Variable wits is already defined."},
    };
    for (const auto& test : cases) {
        messages.clear();
        EXPECT_EQ(renameDlgItemVariable(sheet, field, test.name), 0) << test.name;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{test.message});
        EXPECT_EQ(textOrEmpty(field.name), "Luck");
    }
    EXPECT_TRUE(isLegalItemName("_x9"));
}

TEST_F(DialogItemEditsTest, AListRenameCarriesItsRecordAlong) {
    dialog().charWidth = 7;
    dialog().charHeight = 13;
    DialogItem& list =
        appendDlgItem(dialog(), makeNewDlgItem(sheet, dialog(), 0, kDlgItemList, 0, 0));
    // Set after the item was made, so the 12 found below shows that the new variable takes its
    // value from the list's total, not from the item's text "0".
    list.list->total = 12;
    ASSERT_EQ(renameDlgItemVariable(sheet, list, "Gear"), 1);
    EXPECT_EQ(list.list->varName, "Gear");
    EXPECT_EQ(list.list->variable, list.variable);
    EXPECT_EQ(valueOf(list), ExprValue(12.0));
}

} // namespace

namespace {

class DialogItemClipboardTest : public DialogSheetTest {};

TEST_F(DialogItemClipboardTest, PastedCopiesGetFreeNamesAndTheirOwnVariables) {
    DialogItem& box = addItem(kDlgItemCheckbox, "brave", "1");
    box.checkState = 1;
    box.text = std::string("Brave");
    setDlgItemSelected(box, true);
    DialogItem& label = addItem(kDlgItemText, "", "Courage", false);
    std::vector<std::unique_ptr<DialogItem>> copies;
    for (DialogItem* item : {&box, &label})
        copies.push_back(duplicateDialogItem(*item));
    putDialogItemsOnClipboard(std::move(copies));
    ASSERT_TRUE(clipboardHoldsDialogItems());
    // The clipboard hands out new copies each time and stays filled. In the first round brave is
    // taken, in the second brave0 as well, so the names are brave0 and brave1.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<DialogItem>> pasted = getClipboardDialogItemsCopy();
        ASSERT_EQ(pasted.size(), 2u);
        EXPECT_FALSE(pasted[0]->hasFlag(kDlgItemSelected));
        EXPECT_EQ(pasted[0]->window, nullptr);
        ASSERT_EQ(bindPastedDialogItem(sheet, dialog(), 0, *pasted[0]), 1);
        ASSERT_EQ(bindPastedDialogItem(sheet, dialog(), 0, *pasted[1]), 1);
        EXPECT_EQ(textOrEmpty(pasted[0]->name), round == 0 ? "brave0" : "brave1");
        EXPECT_EQ(valueOf(*pasted[0]), ExprValue(1));
        EXPECT_EQ(textOrEmpty(pasted[1]->text), "Courage");
        EXPECT_EQ(pasted[1]->variable, nullptr);
        for (auto& item : pasted)
            appendDlgItem(dialog(), std::move(item));
    }
    // The original keeps its variable.
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "brave"), box.variable);
    // The clipboard outlasts the fixture, so it is emptied for the tests that follow.
    putDialogItemsOnClipboard({});
}

// A list field travels with its list: every record at every depth, with the
// list's settings, but none of the original's variables or list box.
TEST_F(DialogItemClipboardTest, AListFieldIsCopiedWithItsWholeTreeAndBoundAnew) {
    DialogItem& field = addItem(kDlgItemList, "gear", "0");
    auto list = std::make_unique<SheetListRecord>();
    list->sheet = &sheet;
    list->name = "Gear";
    list->maxItems = 7;
    list->checkExp = std::string("gear<10");
    list->total = 4.5;
    // kListWindowOpen describes the original's own window, so the copy has to lose it while
    // kListReadOrAdded stays.
    list->flags = kListReadOrAdded | kListWindowOpen;
    list->variable = field.variable;
    auto rope = std::make_unique<ItemRecord>();
    rope->name = std::string("Rope");
    rope->varName = std::string("rope");
    rope->levelText = std::string("2");
    rope->sheet = &sheet;
    rope->list = list.get();
    rope->valueVariable = defineVariable(*sheet.symbols, "rope", "2", nullptr, nullptr, nullptr);
    rope->line = 0;
    auto pack = std::make_unique<ItemRecord>();
    pack->kind = kItemKindSublist;
    pack->name = std::string("Pack");
    pack->varName = std::string("pack");
    pack->list = list.get();
    // A few levels deep, each sublist holding an item.
    ItemRecord* level = pack.get();
    // Each round gives the current sublist a Pouch and, after it, a Coin, then goes down into the
    // Pouch: Pack holds Pouch 1 and Coin 1, Pouch 1 holds Pouch 2 and Coin 2. Nested records get a
    // parent but no list, as only top records point at the list.
    for (int depth = 1; depth <= 3; ++depth) {
        level->firstChild = std::make_unique<ItemRecord>();
        ItemRecord& inner = *level->firstChild;
        inner.kind = kItemKindSublist;
        inner.name = "Pouch " + std::to_string(depth);
        inner.parent = level;
        inner.next = std::make_unique<ItemRecord>();
        inner.next->name = "Coin " + std::to_string(depth);
        inner.next->parent = level;
        level = &inner;
    }
    rope->next = std::move(pack);
    list->firstItem = std::move(rope);
    field.list = std::move(list);
    setDlgItemSelected(field, true);

    std::vector<std::unique_ptr<DialogItem>> copies;
    copies.push_back(duplicateDialogItem(field));
    ASSERT_NE(copies[0], nullptr);
    putDialogItemsOnClipboard(std::move(copies));
    std::vector<std::unique_ptr<DialogItem>> pasted = getClipboardDialogItemsCopy();
    ASSERT_EQ(pasted.size(), 1u);
    DialogItem& copy = *pasted[0];
    ASSERT_NE(copy.list, nullptr);
    EXPECT_EQ(copy.list->variable, nullptr);
    EXPECT_EQ(copy.list->sheet, nullptr);
    EXPECT_EQ(copy.list->flags, kListReadOrAdded);
    ItemRecord* copiedRope = copy.list->firstItem.get();
    ASSERT_NE(copiedRope, nullptr);
    EXPECT_NE(copiedRope, field.list->firstItem.get());
    EXPECT_EQ(copiedRope->valueVariable, nullptr);
    EXPECT_EQ(copiedRope->line, -1);
    EXPECT_EQ(textOrEmpty(copiedRope->varName), "rope");
    EXPECT_EQ(textOrEmpty(copiedRope->levelText), "2");

    ASSERT_EQ(bindPastedDialogItem(sheet, dialog(), 0, copy), 1);
    EXPECT_EQ(textOrEmpty(copy.name), "gear0");
    EXPECT_EQ(copy.list->variable, copy.variable);
    EXPECT_EQ(copy.list->varName, "gear0");
    EXPECT_EQ(copy.list->sheet, &sheet);
    EXPECT_EQ(valueOf(copy), ExprValue(4.5));
    EXPECT_EQ(copy.list->name, "Gear");
    EXPECT_EQ(copy.list->maxItems, 7);
    EXPECT_EQ(textOrEmpty(copy.list->checkExp), "gear<10");
    // Top records point at the new list; every record at the sheet; the
    // nesting is rebuilt with parents inside the copy.
    std::vector<std::string> walk;
    walkItemTree(copiedRope, [&](ItemRecord& record) {
        EXPECT_EQ(record.sheet, &sheet);
        EXPECT_EQ(record.list, record.parent ? nullptr : copy.list.get());
        walk.push_back(textOrEmpty(record.name) + " in " +
                       (record.parent ? textOrEmpty(record.parent->name) : "-"));
        return WalkStep::kOn;
    });
    // A sublist's children come before its next sibling, so after Pack the three Pouches come
    // first and the Coins follow from the deepest level outwards.
    EXPECT_EQ(walk, (std::vector<std::string>{"Rope in -", "Pack in -", "Pouch 1 in Pack",
                                              "Pouch 2 in Pouch 1", "Pouch 3 in Pouch 2",
                                              "Coin 3 in Pouch 2", "Coin 2 in Pouch 1",
                                              "Coin 1 in Pack"}));
    // Freeing the copy leaves the original's variables alone.
    ExprSymbol* ropeVariable = field.list->firstItem->valueVariable;
    freeDialogItem(sheet.symbols.get(), std::move(pasted[0]));
    // The copied rope came with the same varName, so dropping variables by name would have taken
    // the original's; only gear0 may go.
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "rope"), ropeVariable);
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "gear"), field.variable);
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "gear0"), nullptr);
    putDialogItemsOnClipboard({});
}

} // namespace
