/*
 * Draws rolled dice and cards, with a result line beneath them, in a subclassed window. A paint
 * message reaches the window class, which passes its client area and text to the view; the view
 * measures and lays out its records, then has its painter draw those that fit above the text. The
 * painter prefers a picture from the dice folder when bitmaps are on and otherwise draws outlines
 * and labels with GDI. Sizes and positions are stored in the records, so measuring must come
 * before layout, and layout before drawing.
 */
#include "shell/ui/dice_display.h"

#include "core/dice_expression.h"
#include "core/source_files.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/picture_drawing.h"
#include "shell/dice_layout.h"

#include <vector>

namespace {

constexpr COLORREF kOutlineColour = RGB(192, 192, 192);
constexpr COLORREF kRedSuitColour = RGB(192, 0, 0);

// A positive height asks GDI for the cell height, not the character height. The face name is cut
// to fit LF_FACESIZE with its NUL.
UniqueGdiFont makeFont(int height, int weight, BYTE charset, const char* face) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return UniqueGdiFont(CreateFontIndirectA(&font));
}

DiceRect diceRectOf(const RECT& rect) {
    return DiceRect{rect.left, rect.top, rect.right, rect.bottom};
}

// Polygon closes the shape and fills it with the brush selected in the DC, so inner lines must be
// drawn after it or they would be painted over.
void polyline(HDC dc, const std::vector<DicePoint>& corners) {
    std::vector<POINT> points;
    for (const DicePoint& corner : corners)
        points.push_back(POINT{corner.x, corner.y});
    Polygon(dc, points.data(), static_cast<int>(points.size()));
}

void line(HDC dc, DicePoint from, DicePoint to) {
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

SIZE textExtent(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

} // namespace

DiePainter::DiePainter(const DieRollerOptions& options)
    : options_(options), dieFont_(makeFont(options.fontSize, FW_BOLD, ANSI_CHARSET, "Arial")),
      suitFont_(makeFont(options.fontSize, FW_NORMAL, SYMBOL_CHARSET, "Symbol")) {}

// The cache owns the picture and the caller borrows it while this painter lives. A missing or
// unreadable file is cached as null too, so it is searched for once and not at every paint.
const PictureRecord* DiePainter::pictureFor(const DieRollRecord& record) {
    std::string name = dieBitmapName(record);
    auto cached = pictures_.find(name);
    if (cached != pictures_.end())
        return cached->second.get();
    std::unique_ptr<PictureRecord> picture;
    std::string path;
    if (locateSourceFile("dice\\" + name + ".jpg", path, nullptr)) {
        picture = std::make_unique<PictureRecord>();
        if (!loadPictureFile(path, *picture))
            picture.reset();
    }
    return pictures_.emplace(name, std::move(picture)).first->second.get();
}

// Stores the size in the record: nothing for negative sides, the picture's own size when one will
// be used, otherwise a box fitted around the value's digits.
void DiePainter::measureDie(HDC dc, DieRollRecord& record) {
    if (record.sides < 0) {
        record.width = record.height = 0;
        return;
    }
    if (options_.drawDice && options_.useBitmaps) {
        if (const PictureRecord* picture = pictureFor(record)) {
            record.width = picture->width;
            record.height = picture->height;
            return;
        }
    }
    SelectedObject font(dc, dieFont_.get());
    SIZE text = textExtent(dc, std::to_string(record.value));
    DicePoint size = dieBoxSize(text.cx, text.cy, options_.drawDice);
    record.width = size.x;
    record.height = size.y;
}

void DiePainter::drawDie(HDC dc, int x, int y, DieRollRecord& record) {
    if (record.sides < 0 || record.x < 0)
        return;
    if (options_.drawDice && options_.useBitmaps) {
        if (const PictureRecord* picture = pictureFor(record)) {
            RECT area{x, y, x + picture->width, y + picture->height};
            if (drawPicture(dc, *picture, area))
                return;
        }
    }
    // If a picture was found but could not be drawn, this still gives the picture's size, so the
    // drawn die fills the same place. Without a picture it gives the box around the digits.
    measureDie(dc, record);
    RECT box{x, y, x + record.width, y + record.height};
    if (!options_.drawDice) {
        drawDieLabel(dc, record, box);
        return;
    }
    if (record.isCard) {
        // The outline code has no case for 52, so a card gets the default rounded rectangle.
        drawDieOutline(dc, 52, box);
    } else if (record.sides == 2) {
        // An offset of -1 selects the ellipse, case 1; any other two-sided record falls to the
        // rounded rectangle.
        drawDieOutline(dc, record.offset == -1 ? 1 : 2, box);
    } else if (record.sides == 6) {
        drawD6(dc, box, record.value);
        return;
    } else {
        drawDieOutline(dc, record.sides, box);
    }
    drawDieLabel(dc, record, box);
}

void DiePainter::drawDieOutline(HDC dc, int faces, const RECT& box) {
    UniqueHandle<HPEN, DeleteObject> pen(CreatePen(PS_SOLID, 1, kOutlineColour));
    SelectedObject selected(dc, pen.get());
    DiceRect r = diceRectOf(box);
    DicePoint c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    switch (faces) {
    case 1:
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        break;
    case 4: {
        std::vector<DicePoint> triangle = polygonCorners(3, r);
        polyline(dc, triangle);
        // The spokes run from the middle of the box, not from the triangle's centroid.
        for (const DicePoint& corner : triangle)
            line(dc, c, corner);
        break;
    }
    case 8: {
        DicePoint left{box.left, c.y}, top{c.x, box.top}, right{box.right, c.y},
            bottom{c.x, box.bottom};
        polyline(dc, {left, top, right, bottom});
        line(dc, left, right);
        line(dc, top, bottom);
        break;
    }
    case 10: {
        std::vector<DicePoint> corners = polygonCorners(10, r);
        polyline(dc, corners);
        // Every second corner, 0, 2, 4, 6 and 8, is joined to the centre, which makes five faces
        // visible.
        for (int i = 0; i < 10; i += 2)
            line(dc, c, corners[static_cast<size_t>(i)]);
        break;
    }
    case 12: {
        std::vector<DicePoint> outer = polygonCorners(10, r);
        // The inner pentagon is inset by a sixth of the box on each side, and each of its corners
        // is joined to an even-numbered corner of the outer shape.
        int dx = (box.right - box.left) / 6;
        int dy = (box.bottom - box.top) / 6;
        std::vector<DicePoint> inner =
            polygonCorners(5, DiceRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy});
        polyline(dc, outer);
        polyline(dc, inner);
        for (size_t i = 0; i < 5; ++i)
            line(dc, outer[2 * i], inner[i]);
        break;
    }
    case 20: {
        std::vector<DicePoint> hexagon = polygonCorners(6, r);
        int dx = (box.right - box.left) / 4;
        int dy = (box.bottom - box.top) / 4;
        std::vector<DicePoint> triangle =
            polygonCorners(3, DiceRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy});
        polyline(dc, hexagon);
        polyline(dc, triangle);
        for (size_t i = 0; i < 3; ++i) {
            // Triangle corner 0 joins hexagon corners 0, 1 and 5; corner 1 joins 2, 3 and 1;
            // corner 2 joins 4, 5 and 3. The modulo wraps the index before corner 0 round to 5.
            for (size_t corner : {2 * i, 2 * i + 1, (2 * i + 5) % 6})
                line(dc, triangle[i], hexagon[corner]);
        }
        break;
    }
    default:
        RoundRect(dc, box.left, box.top, box.right, box.bottom, 10, 10);
        break;
    }
}

void DiePainter::drawD6(HDC dc, const RECT& box, int value) {
    {
        // The white brush is selected only for this block, so that it fills the face; the pips
        // below need a black one.
        SelectedObject white(dc, GetStockObject(WHITE_BRUSH));
        drawDieOutline(dc, 6, box);
    }
    if (!options_.drawPips) {
        DieRollRecord record;
        record.sides = 6;
        record.value = value;
        drawDieLabel(dc, record, box);
        return;
    }
    SelectedObject black(dc, GetStockObject(BLACK_BRUSH));
    // A 40 by 40 box gives m = 5 and cell = 10, so pips are 10 wide. Column 0 starts 6 pixels from
    // the left edge and column 2 starts at 26, ending at 36.
    int m = (box.bottom - box.top) / 8;
    int cell = (box.right - box.left - 2 * m) / 3;
    for (const DicePoint& pip : d6Pips(value)) {
        int left = box.left + m + pip.x * cell + 1;
        int top = box.top + m + pip.y * cell + 1;
        Ellipse(dc, left, top, left + 2 * m, top + 2 * m);
    }
}

void DiePainter::drawDieLabel(HDC dc, const DieRollRecord& record, const RECT& box) {
    std::string text = formatPick(record.value, record.sides, record.offset, record.isCard);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, dieFont_.get());
    if (!record.isCard) {
        RECT area = box;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
        return;
    }
    CardLabel label = cardLabel(text);
    std::string symbol;
    switch (label.suit) {
    case 'C':
        symbol = "\xA7";
        break;
    case 'D':
        symbol = "\xA8";
        break;
    case 'H':
        symbol = "\xA9";
        break;
    case 'S':
        symbol = "\xAA";
        break;
    default:
        break;
    }
    // Rank and suit are measured in their own fonts and centred as one piece. In a box 60 wide, a
    // rank of 20 and a suit of 10 start at 30 - 15 = 15, with the suit following at 35.
    SIZE rank = textExtent(dc, label.rank);
    SIZE suit{};
    if (!symbol.empty()) {
        // The suit bytes stand for suit signs only in the symbol font, so it has to be selected
        // both for measuring here and for drawing below.
        SelectedObject suitFont(dc, suitFont_.get());
        suit = textExtent(dc, symbol);
    }
    int x = box.left + (box.right - box.left) / 2 - (rank.cx + suit.cx) / 2;
    int middle = (box.top + box.bottom) / 2;
    COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, x, middle - rank.cy / 2, label.rank.c_str(), static_cast<int>(label.rank.size()));
    if (!symbol.empty()) {
        SelectedObject suitFont(dc, suitFont_.get());
        SetTextColor(dc, label.suit == 'D' || label.suit == 'H' ? kRedSuitColour : RGB(0, 0, 0));
        TextOutA(dc, x + rank.cx, middle - suit.cy / 2, symbol.c_str(), 1);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

DieRollView::DieRollView(const DieRollerOptions& options)
    : painter_(std::make_unique<DiePainter>(options)),
      resultFont_(makeFont(24, FW_BOLD, ANSI_CHARSET, "Arial")) {}

void DieRollView::clear() {
    records_.clear();
    laidOut_ = false;
}

// The new painter starts with an empty picture cache and makes its fonts afresh from the options.
void DieRollView::setPainter(const DieRollerOptions& options) {
    painter_ = std::make_unique<DiePainter>(options);
}

void DieRollView::draw(HDC dc, const RECT& area, const std::string& text) {
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectedObject font(dc, resultFont_.get());
    // Empty text is measured as a space, so the result line keeps its height and the dice area
    // does not grow.
    int textHeight = textExtent(dc, text.empty() ? std::string(" ") : text).cy;
    int textTop = area.bottom - textHeight;
    // Measuring needs a DC, so layout waits for a draw; later draws reuse the stored positions
    // until clear() resets the flag.
    if (!laidOut_) {
        for (DieRollRecord& record : records_)
            painter_->measureDie(dc, record);
        layoutDice(records_, diceRectOf(area), textTop);
        laidOut_ = true;
    }
    int hidden = 0;
    for (DieRollRecord& record : records_) {
        // A die whose bottom edge would reach into the result line is left out and counted, so
        // that the dots below can show that more were rolled.
        if (record.y + record.height <= textTop)
            painter_->drawDie(dc, record.x, record.y, record);
        else
            ++hidden;
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (hidden) {
        // The dots sit a third of a line lower than a full line above the result. With textTop 100
        // and textHeight 24 the rectangle runs from 84 to 108.
        RECT more{area.left + kDiceMargin, textTop - textHeight + textHeight / 3, area.right,
                  textTop + textHeight / 3};
        DrawTextA(dc, "...", 3, &more, DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    }
    RECT line{area.left, textTop, area.right, area.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
}

void DiceDisplay::setText(const std::string& text) {
    text_ = text;
    InvalidateRect(getWindowHandle(), nullptr, TRUE);
}

LRESULT DiceDisplay::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a view, or with nothing to repaint, the message goes on to the base class. The
    // update check must come before BeginPaint, which validates the region.
    if (message != WM_PAINT || !view_ || !GetUpdateRect(window, nullptr, FALSE))
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    view_->draw(dc, client, text_);
    EndPaint(window, &paint);
    return 0;
}
