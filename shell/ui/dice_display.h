#pragma once
// The die roller's dice display: every die or card of the last roll drawn as
// an outline with its label, a six-sided die with pips, or a picture of its
// face from the "dice" folder; laid out in rows above the result text.

#include "core/dice.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "sheet/picture_record.h"
#include "shell/die_roller_settings.h"

#include <map>
#include <memory>
#include <string>

using UniqueGdiFont = UniqueHandle<HFONT, DeleteObject>;

// Fonts and caches for drawing dice; made anew when the options change.
class DiePainter {
  public:
    DiePainter(const DieRollerOptions& options);

    // Sets the record's width and height.
    void measureDie(HDC dc, DieRollRecord& record);
    void drawDie(HDC dc, int x, int y, DieRollRecord& record);

  private:
    const PictureRecord* pictureFor(const DieRollRecord& record);
    void drawDieOutline(HDC dc, int faces, const RECT& box);
    void drawD6(HDC dc, const RECT& box, int value);
    void drawDieLabel(HDC dc, const DieRollRecord& record, const RECT& box);

    DieRollerOptions options_;
    // A die's picture by name; null when there is none for that name.
    std::map<std::string, std::unique_ptr<PictureRecord>> pictures_;
    UniqueGdiFont dieFont_;
    UniqueGdiFont suitFont_;
};

// The records of one roll and what draws them.
class DieRollView {
  public:
    explicit DieRollView(const DieRollerOptions& options);

    DieRollList& records() { return records_; }
    void clear();
    void markForLayout() { laidOut_ = false; }
    void setPainter(const DieRollerOptions& options);
    void draw(HDC dc, const RECT& area, const std::string& text);

  private:
    DieRollList records_;
    std::unique_ptr<DiePainter> painter_;
    UniqueGdiFont resultFont_;
    bool laidOut_ = false;
};

// Subclasses the display control; the window owns it, the view is not owned.
class DiceDisplay : public SubclassedWindow {
  public:
    DiceDisplay(HWND control, DieRollView* view) : SubclassedWindow(control), view_(view) {}

    void setText(const std::string& text);
    void detach() { view_ = nullptr; }
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    DieRollView* view_;
    std::string text_;
};
