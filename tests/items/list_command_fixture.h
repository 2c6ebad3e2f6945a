/*
 * Lets the list commands run against a real `CharacterSheet` while everything they would show or
 * copy lands in plain memory. `OpenSheet` reads a sheet from text, attaches a `FakeView` and
 * builds the `ListCommandTarget` that a command takes. Each `FakeListBox` is filled from its
 * list's records the first time it is asked for and afterwards changes only through the calls made
 * on it, so `shown()` can reveal a box that no longer agrees with the records. `FakeClipboard`
 * keeps just the announced format; the copied items themselves are held by the program's own
 * clipboard code.
 */
#pragma once
// Sample sheets opened without windows, with fake list boxes and a fake
// clipboard, for the tests of the list commands.
#include "items/item_clipboard.h"
#include "items/list_item_commands.h"
#include "itemtree/sheet_view.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/list_box_lines.h"
#include "valuation/item_list_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace list_fixture {

// A multiple-selection list box.
class FakeListBox : public ListBoxLines {
  public:
    // The caret is not moved when lines go away, so one left past the end counts as no current
    // line.
    int currentLine() const override { return caret < count() ? caret : -1; }
    // The selection holds line numbers, and those below the deleted line would now name the wrong
    // records, so all of it is dropped.
    void deleteLine(int line) override {
        ListBoxLines::deleteLine(line);
        selected.clear();
    }
    // A negative line clears the selection and leaves no current line.
    void select(int line) override {
        selected.clear();
        caret = line;
        if (line >= 0)
            selected.insert(line);
    }
    void addToSelection(int line) override { selected.insert(line); }
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    int clientHeight() const override { return 1000; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool) override {}

    // The names of the lines, indented by depth, each line checked against
    // the record it shows.
    std::string shown() const {
        std::string text;
        for (int line = 0; line < count(); ++line) {
            const ItemRecord* item = itemData(line);
            if (!item)
                return text + "<no record>";
            // The link must hold both ways: the box line points at the record, and the record must
            // name this box and this line. A command that moves lines without renumbering the
            // records shows up here as "<stale>".
            if (item->line != line || item->listBox != this)
                text += "<stale>";
            text += std::string(static_cast<std::size_t>(item->depth), '.') +
                    textOrEmpty(item->name) + ";";
        }
        return text;
    }
    // Gives the first match only, so a pasted copy further down under the same name is not found
    // this way.
    int lineOf(const char* name) const {
        for (int line = 0; line < count(); ++line)
            if (textOrEmpty(itemData(line)->name) == name)
                return line;
        return -1;
    }
    // Ascending and without duplicates, whatever the order of selecting, because the numbers come
    // from a set.
    std::vector<int> selectedLines() const { return {selected.begin(), selected.end()}; }

    std::set<int> selected;
    int caret = -1;
};

// The windows of a sheet: one list box per list, made when asked to open.
class FakeView : public SheetView {
  public:
    void redrawItemLine(ItemRecord&) override {}
    void invalidateListFooter(SheetListRecord&) override {}
    // A box that exists is returned even when `open` is false. Only a box made here on request is
    // noted in `opened`; one made through `show()` is not, so a test can tell whether the command
    // itself opened the list.
    ItemListBox* listBoxOfList(SheetListRecord& list, bool open) override {
        auto found = boxes.find(&list);
        if (found != boxes.end())
            return &found->second;
        if (!open)
            return nullptr;
        opened.push_back(list.name);
        return &show(list);
    }
    // The list's box, filled when it is made.
    FakeListBox& show(SheetListRecord& list) {
        // `try_emplace` leaves an existing box as it is, so the filling happens once and later
        // calls see the lines the commands have left.
        auto [place, made] = boxes.try_emplace(&list);
        if (made)
            fillItemListBox(place->second, list.firstItem.get(), {}, {});
        return place->second;
    }
    // Records point back at their box, so a box must keep its address while others are added,
    // which `std::map` guarantees.
    std::map<SheetListRecord*, FakeListBox> boxes;
    std::vector<std::string> opened;
};

// The system clipboard: the program owns what it announced until another
// program takes the clipboard.
class FakeClipboard : public ClipboardAccess {
  public:
    bool open() override { return !refuseOpen; }
    // Frees the items held so far before the new format is recorded, since a new announcement
    // replaces the old contents.
    void announce(ClipboardFormat format) override {
        freeClipboardData();
        announced = format;
    }
    void close() override {}
    bool holdsOwnFormat(ClipboardFormat format) const override { return announced == format; }
    void takenByAnotherProgram() {
        freeClipboardData();
        announced = ClipboardFormat::none;
    }
    bool refuseOpen = false;
    ClipboardFormat announced = ClipboardFormat::none;
};

// Changes the first occurrence only. When `from` is absent the test fails, but the text comes back
// unchanged.
inline std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct OpenSheet {
    explicit OpenSheet(const std::string& text) : input(text) {
        sheet.title = "tamsin.chr";
        sheet.path = "tamsin.chr";
        context.file = &input;
        // The items alone: the data sheets the sample names stay unloaded.
        EXPECT_TRUE(readCharacterSheet(sheet, context, 0, false));
        // Attached after reading, so the reader runs on a sheet without a view.
        sheet.view = &view;
    }
    // Members are destroyed in reverse order, so `view` goes before `sheet`. The pointer is
    // cleared first so that the sheet is not torn down while pointing at a destroyed view.
    ~OpenSheet() { sheet.view = nullptr; }

    std::string written() {
        MemoryFileTarget out;
        KeywordFileContext writing;
        writing.file = &out;
        EXPECT_TRUE(writeCharacterSheet(sheet, writing));
        return out.takeBytes();
    }
    SheetListRecord& list(int index) { return sheet.lists[static_cast<std::size_t>(index)]; }
    FakeListBox& box(int index) { return view.show(list(index)); }
    ListCommandTarget target(int index) { return {sheet, list(index), &box(index), nullptr}; }
    // The list box with only the named lines selected, the caret on the last.
    std::vector<int> selectLines(int index, std::initializer_list<const char*> names) {
        FakeListBox& listBox = box(index);
        listBox.selected.clear();
        for (const char* name : names) {
            const int line = listBox.lineOf(name);
            EXPECT_GE(line, 0) << name;
            listBox.selected.insert(line);
            listBox.caret = line;
        }
        return listBox.selectedLines();
    }
    std::unique_ptr<ItemTransferSet> collect(int index, std::initializer_list<const char*> names) {
        auto set = std::make_unique<ItemTransferSet>(itemTransferSetInit(sheet));
        EXPECT_TRUE(collectSelectedItems(*set, sheet, box(index), selectLines(index, names)));
        return set;
    }

    MemoryFileTarget input;
    KeywordFileContext context;
    CharacterSheet sheet;
    FakeView view;
};

constexpr int kAttributes = 0;
constexpr int kSkills = 1;

} // namespace list_fixture
