// Dragging items with the mouse within a list window, to another list of
// the sheet and to a list of another open sheet, driven by the mouse
// messages a user's hand makes.
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "sheet/undo_history.h"
#include "sheetwindows/ui/item_drag.h"
#include "tests/sheetwindows/ui/two_sheets_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace two_sheets;

// Where a drag ends: on a named line, past the last line, or above the first.
const char* const kPastTheLines = nullptr;
const char kAboveTheLines[] = "^";

class ItemDragTest : public TwoSheetsTest {
  protected:
    static HWND windowOf(CharacterSheet& sheet, int list) { return listWindowOf(sheet, list); }

    static int lineOf(HWND box, const char* name) {
        const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line) {
            auto* item = reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0));
            if (textOrEmpty(item->name) == name)
                return line;
        }
        ADD_FAILURE() << name;
        return -1;
    }

    // The middle of a line of the list box, or of the empty space below its
    // lines, in the coordinates of the window.
    static POINT pointOnLine(HWND box, int line, HWND window) {
        RECT rect{};
        if (line < static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0))) {
            SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(line),
                         reinterpret_cast<LPARAM>(&rect));
        } else {
            GetClientRect(box, &rect);
            rect.top = rect.bottom - 4;
        }
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        MapWindowPoints(box, window, &point, 1);
        return point;
    }

    static LPARAM at(POINT point) {
        return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    }

    // Presses on the named selected line of the source list, moves the
    // mouse a little and lets go over the target line (past the last line
    // when none is named) of the target list, with Ctrl held for a copy.
    void drag(CharacterSheet& from, int fromList, const char* name, CharacterSheet& to, int toList,
              const char* onto, bool copy = false) {
        select(from, fromList, name);
        HWND source = listBox(from, fromList);
        HWND sourceWindow = windowOf(from, fromList);
        const POINT press = pointOnLine(source, lineOf(source, name), source);
        SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, at(press));
        SendMessageA(source, WM_MOUSEMOVE, MK_LBUTTON, at({press.x + 3, press.y + 3}));
        pumpMessages();
        ASSERT_EQ(GetCapture(), sourceWindow) << "the drag starts when the mouse moves";
        HWND target = listBox(to, toList);
        SetWindowPos(windowOf(to, toList), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        POINT drop{};
        if (onto == kAboveTheLines) {
            drop = {4, -2};
            MapWindowPoints(target, sourceWindow, &drop, 1);
        } else {
            const int line = onto ? lineOf(target, onto)
                                  : static_cast<int>(SendMessageA(target, LB_GETCOUNT, 0, 0));
            drop = pointOnLine(target, line, sourceWindow);
        }
        const WPARAM keys = copy ? MK_CONTROL : 0;
        SendMessageA(sourceWindow, WM_MOUSEMOVE, keys | MK_LBUTTON, at(drop));
        SendMessageA(sourceWindow, WM_LBUTTONUP, keys, at(drop));
        pumpMessages();
        EXPECT_EQ(GetCapture(), nullptr);
    }
};

TEST_F(ItemDragTest, AQuickClickOnASelectedLineSelectsItAlone) {
    select(*first, kSkills, "Swordplay");
    HWND box = listBox(*first, kSkills);
    SendMessageA(box, LB_SETSEL, TRUE, lineOf(box, "Juggling"));
    const POINT press = pointOnLine(box, lineOf(box, "Juggling"), box);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at(press));
    SendMessageA(box, WM_LBUTTONUP, 0, at(press));
    pumpMessages();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessageA(box, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessageA(box, LB_GETSEL, lineOf(box, "Juggling"), 0), 0);
    EXPECT_EQ(writtenSheet(*first), original);
}

TEST_F(ItemDragTest, AnItemDraggedWithinItsListMovesAndDragsBack) {
    drag(*first, kSkills, "Swordplay", *first, kSkills, "Juggling");
    EXPECT_EQ(shown(*first, kSkills), "Lore;.Herbcraft;.Starlore;Juggling;Swordplay;");
    EXPECT_TRUE(first->flags & kSheetModified);
    EXPECT_FALSE(enabled(IDM_UNDO)) << "a drop is a plain change: nothing to undo";

    drag(*first, kSkills, "Swordplay", *first, kSkills, kAboveTheLines);
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
    EXPECT_EQ(writtenSheet(*first), original);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemDragTest, AnItemDraggedToAnotherListOfTheSheetMovesThereAndBack) {
    drag(*first, kSkills, "Lore", *first, kAttributes, "Wits");
    EXPECT_EQ(shown(*first, kAttributes), "Might;Agility;Wits;Lore;");
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Juggling;");
    EXPECT_EQ(GetFocus(), listBox(*first, kAttributes)) << "the destination comes up";

    drag(*first, kAttributes, "Lore", *first, kSkills, "Swordplay");
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;Juggling;");
    EXPECT_EQ(writtenSheet(*first), writtenLike(replaceOnce(readSampleFile("tamsin.chr"),
                                                            "sublist Lore open", "sublist Lore"),
                                                *first));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemDragTest, ACopyToAnotherSheetTakesItsAutomaticItemsAndTheMoveBackLeavesNone) {
    messages.answer(kAnswerYes);
    drag(*first, kSkills, "Lore", *second, kAttributes, "Might", true);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Copy Associated Items?");
    EXPECT_EQ(shown(*second, kAttributes), "Might;Lore;Agility;Wits;");
    EXPECT_EQ(shown(*second, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;Juggling;");
    EXPECT_EQ(writtenSheet(*first), original) << "a copy leaves the source";
    EXPECT_TRUE(second->flags & kSheetModified);

    // The copies go back out of the second sheet into the first: moved, with
    // the Juggling the copied Starlore added.
    messages.answer(kAnswerYes);
    drag(*second, kAttributes, "Lore", *first, kSkills, kPastTheLines);
    EXPECT_EQ(messages.messages().back().caption, "Move Associated Items?");
    EXPECT_EQ(shown(*second, kAttributes), "Might;Agility;Wits;");
    EXPECT_EQ(shown(*second, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
    EXPECT_EQ(shown(*first, kSkills),
              "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;Lore;Juggling;");
    EXPECT_TRUE(first->flags & kSheetModified);
}

TEST_F(ItemDragTest, DroppingOnTheSheetWindowOutsideItsListFieldChangesNothing) {
    select(*first, kSkills, "Juggling");
    HWND source = listBox(*first, kSkills);
    HWND window = windowOf(*first, kSkills);
    // The mouse rests on the screen: no other window of the sheet may cover the list.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const POINT press = pointOnLine(source, lineOf(source, "Juggling"), source);
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, at(press));
    SendMessageA(source, WM_MOUSEMOVE, MK_LBUTTON, at({press.x, press.y + 2}));
    pumpMessages();
    HWND sheetWindow = sheetWindowOf(*first);
    SetWindowPos(sheetWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    POINT text{12, 8};
    MapWindowPoints(sheetWindow, window, &text, 1);
    DropTarget target;
    EXPECT_FALSE(findDropTarget(window, text.x, text.y, target));
    SendMessageA(window, WM_LBUTTONUP, 0, at(text));
    pumpMessages();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(writtenSheet(*first), original);
    EXPECT_FALSE(first->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemDragTest, TheGearFieldOfTheSheetWindowIsADropTarget) {
    HWND sheetWindow = sheetWindowOf(*first);
    SetWindowPos(sheetWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    POINT gear{20, 180};
    DropTarget target;
    ASSERT_TRUE(findDropTarget(sheetWindow, gear.x, gear.y, target));
    EXPECT_EQ(target.sheet, first);
    ASSERT_NE(target.list, nullptr);
    EXPECT_EQ(target.list->name, "Gear");
    EXPECT_EQ(target.window, sheetWindow);
    EXPECT_NE(target.listBox, nullptr);
}

// Pressing and releasing Ctrl while the mouse rests switches the cursor
// between copy and move over a target, and leaves "no drop" elsewhere.
TEST_F(ItemDragTest, CtrlSwitchesTheCursorWithoutAMove) {
    select(*first, kSkills, "Juggling");
    HWND source = listBox(*first, kSkills);
    HWND window = windowOf(*first, kSkills);
    const POINT press = pointOnLine(source, lineOf(source, "Juggling"), source);
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, at(press));
    SendMessageA(source, WM_MOUSEMOVE, MK_LBUTTON, at({press.x, press.y + 2}));
    pumpMessages();
    ASSERT_EQ(GetCapture(), window);
    // Named, so that a failure says which cursor showed instead.
    auto shownCursor = [] {
        HINSTANCE resources = GetModuleHandleA(nullptr);
        const HCURSOR shown = GetCursor();
        for (auto [id, name] : {std::pair{IDC_DRAG_MOVE, "move"},
                                {IDC_DRAG_COPY, "copy"},
                                {IDC_DRAG_NO_DROP, "no drop"}})
            if (shown == LoadCursorA(resources, MAKEINTRESOURCEA(id)))
                return std::string(name);
        return std::string("another");
    };
    EXPECT_EQ(shownCursor(), "move");

    // The pointer reaches its place through the X server: on a busy machine
    // only after a while, and motion still queued from earlier moves can carry
    // it off again. Wait until it has stayed put for a tenth of a second.
    auto restAt = [&](HWND over, POINT point) {
        ClientToScreen(over, &point);
        SetCursorPos(point.x, point.y);
        POINT now{};
        for (int tries = 0, steady = 0; tries < 400 && steady < 10; ++tries) {
            pumpMessages();
            if (GetCursorPos(&now) && now.x == point.x && now.y == point.y) {
                ++steady;
            } else {
                steady = 0;
                SetCursorPos(point.x, point.y);
            }
            Sleep(10);
        }
        if (over == source) {
            HWND covering = WindowFromPoint(point);
            char name[64] = "";
            GetClassNameA(covering, name, sizeof name);
            EXPECT_EQ(covering, source) << "covered by a window of class " << name;
        }
    };
    // Key presses carry no position: the cursor follows wherever the pointer
    // is, so a failure says where that was.
    auto pointer = [] {
        POINT now{};
        GetCursorPos(&now);
        return std::to_string(now.x) + "," + std::to_string(now.y);
    };
    restAt(source, pointOnLine(source, lineOf(source, "Lore"), source));
    SendMessageA(source, WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(shownCursor(), "copy") << "pointer at " << pointer();
    SendMessageA(source, WM_KEYUP, VK_CONTROL, 0);
    EXPECT_EQ(shownCursor(), "move") << "pointer at " << pointer();

    HWND sheetWindow = sheetWindowOf(*first);
    SetWindowPos(sheetWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    restAt(sheetWindow, {12, 8});
    SendMessageA(source, WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(shownCursor(), "no drop");

    POINT away{12, 8};
    MapWindowPoints(sheetWindow, window, &away, 1);
    SendMessageA(window, WM_LBUTTONUP, 0, at(away));
    pumpMessages();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(writtenSheet(*first), original);
}

} // namespace
