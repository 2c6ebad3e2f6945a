#include "printing/ui/text_block_pages.h"

#include "dialogs/ui/text_block_drawing.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

TextBlockPages::TextBlockPages(std::string text, const TextStyle& style)
    : text_(std::move(text)), style_(style) {
    if (style_.size == 0) {
        setFaceName(style_, "Times New Roman");
        style_.size = 240;
    }
}

void TextBlockPages::goTo(const Mark& mark) {
    position_ = std::min(mark.position, text_.size());
    style_ = mark.style;
}

bool TextBlockPages::nextPage(HDC dc, const RECT& area, bool render) {
    POINT start{area.left, area.top};
    const bool continuing = position_ > 0 && text_[position_ - 1] != '\n';
    const std::optional<std::size_t> laid =
        drawTextBlock(dc, true, std::string_view(text_).substr(position_), style_, continuing,
                      render, area, &start, &style_);
    if (!laid || *laid == 0)
        return false;
    position_ += *laid;
    return true;
}
