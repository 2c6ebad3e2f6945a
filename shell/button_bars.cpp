/*
 * Builds the button tables of the main, dialog editor and print template bars, lays the buttons
 * out and decides when tooltips come and go. A table is built first, then layoutBarButtons fills
 * in the rectangles that buttonAtPoint searches; the index found there is what the radio and
 * tooltip functions work with. The tooltip functions draw nothing: they move a TooltipHover
 * between idle, waiting and shown, and return the timer and tip changes for the caller to carry
 * out.
 */
#include "shell/button_bars.h"

#include "resources/resource.h"

#include <cstddef>
#include <span>

namespace {

ButtonDef push(int id, int image, const char* tooltip, unsigned flags = 0) {
    return ButtonDef{id, image, ButtonKind::push, tooltip, 0, flags};
}

ButtonDef radio(int id, int image, const char* tooltip, int group) {
    return ButtonDef{id, image, ButtonKind::radio, tooltip, group, 0};
}

// A gap takes up an index like a button: in the main bar the first gap is 4 and the print button
// after it is 5.
ButtonDef gap() {
    return ButtonDef{};
}

// A run of buttons of a bar's table: the command and its tooltip.
struct BarEntry {
    int commandId;
    const char* tooltip;
};

// The alignment and size buttons that the dialog editor's and the print
// template designer's bars share, in the order of their images in each bar's
// strip.
constexpr BarEntry kAlignButtons[] = {{IDM_ALIGN_LEFT_SIDES, "Align Left Sides"},
                                      {IDM_ALIGN_RIGHT_SIDES, "Align Right Sides"},
                                      {IDM_ALIGN_TOPS, "Align Tops"},
                                      {IDM_ALIGN_BOTTOMS, "Align Bottoms"}};
constexpr BarEntry kSizeButtons[] = {{IDM_SMALLEST_HEIGHT, "Size to Shortest"},
                                     {IDM_LARGEST_HEIGHT, "Size to Tallest"},
                                     {IDM_SMALLEST_WIDTH, "Size to Narrowest"},
                                     {IDM_LARGEST_WIDTH, "Size to Widest"}};

// Images are numbered on from firstImage in table order, so reordering a table also changes which
// image each command gets. With firstImage 12, the four size buttons get images 12 to 15.
void appendPushButtons(std::vector<ButtonDef>& buttons, std::span<const BarEntry> entries,
                       int firstImage) {
    for (const BarEntry& entry : entries)
        buttons.push_back(push(entry.commandId, firstImage++, entry.tooltip));
}

HoverActions showTipOf(TooltipHover& hover, int index, uint32_t now) {
    hover.state = HoverState::shown;
    hover.hoverIndex = index;
    // The sum may wrap past the top of 32 bits, which the signed comparison in hoverTimer allows
    // for: at tick 4294967290 an expiry of 100 gives -106, so the tip stays.
    hover.expiry = now + kTooltipLifetime;
    return HoverActions{false, true, kTooltipPoll, true};
}

} // namespace

BarColour greyedImageColour(BarColour colour) {
    // Weighted brightness from 0 to 255, with green counting most. Pure red (255, 0, 0) gives 7650
    // / 100 = 76.
    const int brightness = (colour.red * 30 + colour.green * 59 + colour.blue * 11) / 100;
    // Squeezes the brightness into the light greys from 128 to 223: black becomes 128, pure red
    // 128 + 28 = 156 and white 223.
    const auto grey = static_cast<uint8_t>(128 + brightness * 3 / 8);
    return BarColour{grey, grey, grey};
}

// The second argument is the image's place in the strip, which is independent of the button's
// place in the bar: the third button uses image 16.
std::vector<ButtonDef> mainBarButtons() {
    return {push(IDM_NEW, 0, "New File"),
            push(IDM_OPEN, 1, "Open File"),
            push(IDM_RECENT_FILES, 16, "Recent Files", kAlwaysEnabled),
            push(IDM_SAVE, 2, "Save File"),
            gap(),
            push(IDM_PRINT, 6, "Print with Print Template"),
            push(IDM_PRINT_PREVIEW, 11, "Print Preview with Print Template"),
            gap(),
            push(IDM_CUT, 3, "Cut"),
            push(IDM_COPY, 4, "Copy"),
            push(IDM_PASTE, 5, "Paste"),
            push(IDM_CLEAR, 13, "Clear"),
            gap(),
            push(IDM_NEW_ITEM, 12, "Select Item"),
            push(IDM_MOVE_UP, 18, "Move Up"),
            push(IDM_MOVE_DOWN, 19, "Move Down"),
            push(IDM_ADD_ONE, 14, "Add 1"),
            push(IDM_SUBTRACT_ONE, 15, "Subtract 1"),
            push(IDM_CHECK_REQUIREMENTS, 10, "Check Requirements"),
            push(IDM_DIE_ROLLER, 9, "Die Roller"),
            gap(),
            radio(IDM_DIALOG_ITEM_PROPERTIES, 17, "Modify Dialog Fields", 0),
            gap(),
            push(IDM_HELP, 7, "Help")};
}

std::vector<ButtonDef> dialogEditorBarButtons() {
    std::vector<ButtonDef> buttons{push(IDM_PLACE_TEXT, 0, "Text Field"),
                                   push(IDM_PLACE_EDIT_TEXT, 1, "Edit Text Field"),
                                   push(IDM_PLACE_EDIT_VARIABLE, 2, "Edit Variable Field"),
                                   push(IDM_PLACE_FORMULA, 4, "Formula Reference Field"),
                                   push(IDM_PLACE_LIST_BOX, 18, "List Box Field"),
                                   push(IDM_PLACE_COMBO_BOX, 5, "Drop-Down List Box Field"),
                                   push(IDM_PLACE_CHECKBOX, 3, "Checkbox Field"),
                                   push(IDM_PLACE_GROUP_BOX, 6, "Group Box Field"),
                                   push(IDM_PLACE_PICTURE, 7, "Picture Field"),
                                   push(IDM_PLACE_BUTTON, 19, "Button Field"),
                                   push(IDM_PLACE_BITMAP, 20, "Bitmap Field"),
                                   gap()};
    // The shared tables take images 8 to 11 here and 12 to 15 below, between the images that the
    // single buttons name themselves.
    appendPushButtons(buttons, kAlignButtons, 8);
    buttons.push_back(gap());
    appendPushButtons(buttons, kSizeButtons, 12);
    buttons.push_back(gap());
    buttons.push_back(push(IDM_DISTRIBUTE_VERTICALLY, 17, "Distribute Vertically"));
    buttons.push_back(push(IDM_DISTRIBUTE_HORIZONTALLY, 16, "Distribute Horizontally"));
    return buttons;
}

// The tools are radio buttons of one group, so pressedRadioPartners finds the tool that was
// pressed before. The align, centre and size buttons are plain push buttons.
std::vector<ButtonDef> printTemplateBarButtons() {
    std::vector<ButtonDef> buttons{radio(IDM_TOOL_CURSOR, 0, "Cursor Tool", 0),
                                   radio(IDM_TOOL_RECTANGLE, 1, "Rectangle", 0),
                                   radio(IDM_TOOL_ROUND_RECTANGLE, 2, "Rounded Rectangle", 0),
                                   radio(IDM_TOOL_ELLIPSE, 3, "Ellipse", 0),
                                   radio(IDM_TOOL_LINE, 4, "Line", 0),
                                   radio(IDM_TOOL_HORIZONTAL_LINE, 5, "Horizontal Line", 0),
                                   radio(IDM_TOOL_VERTICAL_LINE, 6, "Vertical Line", 0),
                                   radio(IDM_TOOL_TEXT, 7, "Text (Label)", 0),
                                   radio(IDM_TOOL_TEXT_BOX, 8, "Text (Expanded)", 0),
                                   radio(IDM_TOOL_PICTURE, 9, "Picture", 0),
                                   radio(IDM_TOOL_BITMAP, 18, "Bitmap File", 0),
                                   radio(IDM_TOOL_POLYGON, 19, "Polygon", 0),
                                   gap()};
    appendPushButtons(buttons, kAlignButtons, 10);
    buttons.push_back(push(IDM_CENTER_VERTICALLY, 20, "Center Vertically"));
    buttons.push_back(push(IDM_CENTER_HORIZONTALLY, 21, "Center Horizontally"));
    buttons.push_back(gap());
    appendPushButtons(buttons, kSizeButtons, 14);
    return buttons;
}

// Places the buttons from left to right, starting at x 10. With an image height of 16 a button is
// 23 wide and 22 high, so the first spans x 10 to 33 and the next starts at 34.
void layoutBarButtons(std::vector<ButtonDef>& buttons, int imageHeight) {
    const int imageWidth = imageHeight + 1;
    int x = 10;
    for (ButtonDef& button : buttons) {
        // A gap only moves x on by 10; its rectangle is not written.
        if (button.isGap()) {
            x += 10;
        } else if (button.kind == ButtonKind::combo) {
            // For a combo the image field holds its width: 100 at x 10 spans 10 to 110, and the
            // next button starts at 120.
            button.rect = BarRect{x, 4, x + button.imageOrWidth, 4 + 200};
            x += button.imageOrWidth + 10;
        } else {
            int top = (kButtonBarHeight - (imageHeight + 5)) / 2 - 1;
            button.rect = BarRect{x, top, x + imageWidth + 6, top + imageHeight + 6};
            x = button.rect.right + 1;
        }
    }
}

// Needs the rectangles from layoutBarButtons. The answer is -1 when no button is hit, and callers
// must rule that out before using it as an index.
int buttonAtPoint(const std::vector<ButtonDef>& buttons, BarPoint point) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].isButton() && buttons[i].rect.contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

// Only reports the other pressed buttons of the group and changes none of them. The index must be
// a valid one, as it is not checked.
std::vector<int> pressedRadioPartners(const std::vector<ButtonDef>& buttons, int index) {
    std::vector<int> partners;
    const ButtonDef& button = buttons[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonDef& other = buttons[i];
        // Push buttons carry group 0 too, so the group alone would not tell them from radio
        // buttons.
        if (static_cast<int>(i) != index && other.kind == ButtonKind::radio &&
            other.group == button.group && other.drawnPressed)
            partners.push_back(static_cast<int>(i));
    }
    return partners;
}

HoverActions hoverMouseMove(TooltipHover& hover, int buttonIndex, BarPoint cursor, bool captured,
                            uint32_t now) {
    switch (hover.state) {
    case HoverState::shown:
        // Moving within the same button does not put off the expiry.
        if (buttonIndex == hover.hoverIndex)
            return {};
        // Once a tip is up, a neighbouring button shows its own at once, without the waiting
        // delay, and the old tip is hidden in the same step.
        if (buttonIndex >= 0) {
            HoverActions actions = showTipOf(hover, buttonIndex, now);
            actions.hideTip = true;
            return actions;
        }
        return hoverCancel(hover);
    case HoverState::waiting:
        if (buttonIndex < 0) {
            hover.state = HoverState::idle;
            return HoverActions{false, true, 0, false};
        }
        // Each move while waiting asks for the full delay again, so the tip appears only after the
        // mouse has rested.
        hover.hoverIndex = buttonIndex;
        return HoverActions{false, true, kTooltipDelay, false};
    case HoverState::idle:
        // No tip starts while the mouse is captured or off the buttons.
        if (captured || buttonIndex < 0)
            return {};
        if (cursor.x == hover.lastCursor.x || cursor.y == hover.lastCursor.y)
            return {};
        hover.state = HoverState::waiting;
        hover.hoverIndex = buttonIndex;
        return HoverActions{false, true, kTooltipDelay, false};
    }
    return {};
}

// Handles a tick of the timer that the last actions asked for: it ends the wait by showing the
// tip, or polls a shown tip until it expires or the mouse leaves.
HoverActions hoverTimer(TooltipHover& hover, int buttonIndex, BarPoint cursor, uint32_t now) {
    switch (hover.state) {
    case HoverState::waiting:
        if (buttonIndex < 0) {
            hover.state = HoverState::idle;
            return HoverActions{false, true, 0, false};
        }
        // Uses the button noted by the last mouse move, not the one passed in, which only has to
        // be some button.
        return showTipOf(hover, hover.hoverIndex, now);
    case HoverState::shown:
        // Remembered for the idle case of hoverMouseMove, so that a mouse still resting here after
        // the tip expires does not bring it back.
        hover.lastCursor = cursor;
        // Signed difference: the tick count wraps after 49 days.
        if (buttonIndex < 0 || static_cast<int32_t>(now - hover.expiry) > 0)
            return hoverCancel(hover);
        return {};
    case HoverState::idle:
        // A tick that arrives when nothing is pending just asks for the timer to stop.
        return HoverActions{false, true, 0, false};
    }
    return {};
}

// Works from any state, and leaves the last button and cursor position as they were.
HoverActions hoverCancel(TooltipHover& hover) {
    hover.state = HoverState::idle;
    return HoverActions{true, true, 0, false};
}
