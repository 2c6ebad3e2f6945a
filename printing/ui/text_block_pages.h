#pragma once
// A text laid out page after page as formatted text blocks: each page goes on
// where the previous one stopped, mid-paragraph when a page broke one, with
// the style the text had reached.

#include "textformat/text_style.h"

#include <windows.h>

#include <cstddef>
#include <string>

class TextBlockPages {
  public:
    // A style without a size prints in 12-point Times New Roman.
    TextBlockPages(std::string text, const TextStyle& style);

    // Where the next page begins: a page can be laid out again from it.
    struct Mark {
        std::size_t position = 0;
        TextStyle style;
    };
    Mark mark() const { return {position_, style_}; }
    void goTo(const Mark& mark);

    bool atEnd() const { return position_ >= text_.size(); }
    // Lays out (and, with render, draws) the next page in the area, in the
    // device's pixels; false when it took nothing.
    bool nextPage(HDC dc, const RECT& area, bool render);

  private:
    std::string text_;
    std::size_t position_ = 0;
    TextStyle style_;
};
