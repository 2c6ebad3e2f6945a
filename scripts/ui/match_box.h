#pragma once
// The match box and match list of script dialogs: two owner-drawn list boxes
// with which the user pairs things up. The match box shows two script arrays
// of equal length side by side (names left, values right) and exchanges
// values between rows; the match list holds names the user moves into the
// box's name column. Both change the arrays at once.

#include "core/ui/subclassed_window.h"

#include <string>
#include <vector>

struct ExprSymbol;
struct SymbolTable;

class MatchBox : public SubclassedWindow {
  public:
    explicit MatchBox(HWND window);

    // Fills the rows from the two arrays; a message when they are not two
    // arrays of one length (the box stays empty).
    void fill(SymbolTable& table, ExprSymbol* names, ExprSymbol* values);
    int leftSelection() const { return left_; }
    const std::string& nameAt(int row) const { return names_[row]; }
    void setName(const std::string& text, int row);
    int firstEmptyName() const;
    void setColumnWidths(int left, int right);
    void clearSelections();
    int rowCount() const { return static_cast<int>(names_.size()); }

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void draw(const DRAWITEMSTRUCT& item);
    void press(LPARAM point);
    void release(LPARAM point);
    void select(int& selection, int row);
    void resize();

    SymbolTable* table_ = nullptr;      // not owned
    ExprSymbol* namesArray_ = nullptr;  // not owned
    ExprSymbol* valuesArray_ = nullptr; // not owned
    int left_ = -1, right_ = -1;
    int leftWidth_ = 25, rightWidth_ = 25;
    std::vector<std::string> names_, values_;
    bool pressedRight_ = false;
    int pressedRow_ = -1;
};

class MatchList : public SubclassedWindow {
  public:
    explicit MatchList(HWND window);
    void bind(MatchBox& box) { box_ = &box; }
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void draw(const DRAWITEMSTRUCT& item);
    void release(LPARAM point);
    void clearSelection();

    MatchBox* box_ = nullptr; // not owned: a control of the same dialog
    int selected_ = -1;
    bool pressed_ = false;
};

// The row of a list box under a point of its client area, or -1.
int listRowAt(HWND list, LPARAM point);
