#include "shell/button_bars.h"

#include <cstddef>

namespace {

ButtonDef push(int id, int image, const char* tooltip, unsigned flags = 0) {
    return ButtonDef{id, image, ButtonKind::push, tooltip, 0, flags};
}

ButtonDef radio(int id, int image, const char* tooltip, int group) {
    return ButtonDef{id, image, ButtonKind::radio, tooltip, group, 0};
}

ButtonDef gap() {
    return ButtonDef{};
}

HoverActions showTipOf(TooltipHover& hover, int index, uint32_t now) {
    hover.state = HoverState::shown;
    hover.hoverIndex = index;
    hover.expiry = now + kTooltipLifetime;
    return HoverActions{false, true, kTooltipPoll, true};
}

} // namespace

BarColour greyedImageColour(BarColour colour) {
    const int brightness = (colour.red * 30 + colour.green * 59 + colour.blue * 11) / 100;
    const auto grey = static_cast<uint8_t>(128 + brightness * 3 / 8);
    return BarColour{grey, grey, grey};
}

std::vector<ButtonDef> mainBarButtons() {
    return {push(1041, 0, "New File"),
            push(1042, 1, "Open File"),
            push(1061, 16, "Recent Files", kAlwaysEnabled),
            push(1043, 2, "Save File"),
            gap(),
            push(1056, 6, "Print with Print Template"),
            push(1057, 11, "Print Preview with Print Template"),
            gap(),
            push(1081, 3, "Cut"),
            push(1082, 4, "Copy"),
            push(1083, 5, "Paste"),
            push(1084, 13, "Clear"),
            gap(),
            push(1101, 12, "Select Item"),
            push(1118, 18, "Move Up"),
            push(1119, 19, "Move Down"),
            push(1115, 14, "Add 1"),
            push(1116, 15, "Subtract 1"),
            push(1109, 10, "Check Requirements"),
            push(1302, 9, "Die Roller"),
            gap(),
            radio(1413, 17, "Modify Dialog Fields", 0),
            gap(),
            push(1292, 7, "Help")};
}

std::vector<ButtonDef> dialogEditorBarButtons() {
    return {push(1400, 0, "Text Field"),
            push(1401, 1, "Edit Text Field"),
            push(1402, 2, "Edit Variable Field"),
            push(1403, 4, "Formula Reference Field"),
            push(1408, 18, "List Box Field"),
            push(1404, 5, "Drop-Down List Box Field"),
            push(1406, 3, "Checkbox Field"),
            push(1405, 6, "Group Box Field"),
            push(1407, 7, "Picture Field"),
            push(1409, 19, "Button Field"),
            push(1410, 20, "Bitmap Field"),
            gap(),
            push(1370, 8, "Align Left Sides"),
            push(1371, 9, "Align Right Sides"),
            push(1372, 10, "Align Tops"),
            push(1373, 11, "Align Bottoms"),
            gap(),
            push(1377, 12, "Size to Shortest"),
            push(1378, 13, "Size to Tallest"),
            push(1379, 14, "Size to Narrowest"),
            push(1380, 15, "Size to Widest"),
            gap(),
            push(1382, 17, "Distribute Vertically"),
            push(1381, 16, "Distribute Horizontally")};
}

std::vector<ButtonDef> printTemplateBarButtons() {
    return {radio(1120, 0, "Cursor Tool", 0),
            radio(1121, 1, "Rectangle", 0),
            radio(1122, 2, "Rounded Rectangle", 0),
            radio(1123, 3, "Ellipse", 0),
            radio(1124, 4, "Line", 0),
            radio(1125, 5, "Horizontal Line", 0),
            radio(1126, 6, "Vertical Line", 0),
            radio(1127, 7, "Text (Label)", 0),
            radio(1128, 8, "Text (Expanded)", 0),
            radio(1129, 9, "Picture", 0),
            radio(1130, 18, "Bitmap File", 0),
            radio(1131, 19, "Polygon", 0),
            gap(),
            push(1370, 10, "Align Left Sides"),
            push(1371, 11, "Align Right Sides"),
            push(1372, 12, "Align Tops"),
            push(1373, 13, "Align Bottoms"),
            push(1374, 20, "Center Vertically"),
            push(1375, 21, "Center Horizontally"),
            gap(),
            push(1377, 14, "Size to Shortest"),
            push(1378, 15, "Size to Tallest"),
            push(1379, 16, "Size to Narrowest"),
            push(1380, 17, "Size to Widest")};
}

void layoutBarButtons(std::vector<ButtonDef>& buttons, int imageHeight) {
    const int imageWidth = imageHeight + 1;
    int x = 10;
    for (ButtonDef& button : buttons) {
        if (button.isGap()) {
            x += 10;
        } else if (button.kind == ButtonKind::combo) {
            button.rect = BarRect{x, 4, x + button.imageOrWidth, 4 + 200};
            x += button.imageOrWidth + 10;
        } else {
            int top = (kButtonBarHeight - (imageHeight + 5)) / 2 - 1;
            button.rect = BarRect{x, top, x + imageWidth + 6, top + imageHeight + 6};
            x = button.rect.right + 1;
        }
    }
}

int buttonAtPoint(const std::vector<ButtonDef>& buttons, BarPoint point) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].isButton() && buttons[i].rect.contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<int> pressedRadioPartners(const std::vector<ButtonDef>& buttons, int index) {
    std::vector<int> partners;
    const ButtonDef& button = buttons[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonDef& other = buttons[i];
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
        if (buttonIndex == hover.hoverIndex)
            return {};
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
        hover.hoverIndex = buttonIndex;
        return HoverActions{false, true, kTooltipDelay, false};
    case HoverState::idle:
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

HoverActions hoverTimer(TooltipHover& hover, int buttonIndex, BarPoint cursor, uint32_t now) {
    switch (hover.state) {
    case HoverState::waiting:
        if (buttonIndex < 0) {
            hover.state = HoverState::idle;
            return HoverActions{false, true, 0, false};
        }
        return showTipOf(hover, hover.hoverIndex, now);
    case HoverState::shown:
        hover.lastCursor = cursor;
        // Signed difference: the tick count wraps after 49 days.
        if (buttonIndex < 0 || static_cast<int32_t>(now - hover.expiry) > 0)
            return hoverCancel(hover);
        return {};
    case HoverState::idle:
        return HoverActions{false, true, 0, false};
    }
    return {};
}

HoverActions hoverCancel(TooltipHover& hover) {
    hover.state = HoverState::idle;
    return HoverActions{true, true, 0, false};
}
