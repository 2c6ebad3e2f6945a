#pragma once
// The list box that shows the records of a list, one line per visible
// record, seen from the item code. The window code implements it over a real
// list-box control; tests use a small fake.

struct ItemRecord;

// What insertLine answers when the control refuses a line.
constexpr int kListBoxError = -1;
constexpr int kListBoxNoSpace = -2;

class ItemListBox {
  public:
    virtual ~ItemListBox() = default;

    virtual int count() const = 0;
    // The caret line of a multiple-selection list box, else the selected
    // line; -1 when there is none.
    virtual int currentLine() const = 0;
    // Inserts a line for the record before line (-1: at the end); the new
    // line, or kListBoxError / kListBoxNoSpace.
    virtual int insertLine(int line, ItemRecord& item) = 0;
    virtual void deleteLine(int line) = 0;
    // Deletes count lines from first. Last first, so that a control that
    // keeps its lines in an array moves none of those before them.
    virtual void deleteLines(int first, int count) {
        for (int line = first + count; line-- > first;)
            deleteLine(line);
    }
    virtual ItemRecord* itemData(int line) const = 0;
    virtual void setItemData(int line, ItemRecord* item) = 0;
    // Makes the line the only selected one; -1 selects nothing.
    virtual void select(int line) = 0;
    // Adds the line to the selection of a multiple-selection list box.
    virtual void addToSelection(int /*line*/) {}
    virtual int topLine() const = 0;
    virtual void setTopLine(int line) = 0;
    virtual int clientHeight() const = 0;
    virtual int lineHeight() const = 0;
    virtual void setRedraw(bool on) = 0;
};
