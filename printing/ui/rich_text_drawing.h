#pragma once
// A rich-edit control's formatted text laid out and drawn by the program
// itself, for a control that cannot format ranges (Wine's): its RTF is read
// into runs, measured and drawn with fonts of the device's resolution.

#include "core/ui/unique_handle.h"
#include "printing/rich_text_layout.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A document's fonts made for one device resolution, each when first used.
class RichTextFonts {
  public:
    RichTextFonts(std::vector<RichTextFont> fonts, int pixelsPerInchY);
    HFONT get(int index);

  private:
    std::vector<RichTextFont> fonts_;
    int pixelsPerInchY_;
    std::vector<UniqueHandle<HFONT, DeleteObject>> made_;
};

class DrawnRichText {
  public:
    // Lays the control's text out in the device's area (its pixels). None
    // when its RTF does not read or is too large to lay out.
    static std::optional<DrawnRichText> layOut(HWND richEdit, HDC dc, const RECT& area,
                                               const std::string& defaultFace);

    int count() const { return static_cast<int>(pages_.size()); }
    // Draws page 1..count() on the device or one of the same resolution.
    void draw(HDC dc, int page);

  private:
    DrawnRichText(RichTextDocument document, HDC dc, const RECT& area);

    RichTextDocument document_;
    RECT area_;
    RichTextFonts fonts_;
    std::vector<RichTextPage> pages_;
};
