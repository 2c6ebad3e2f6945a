#pragma once
// Button bars: the tables of the main, dialog-editor and print-template bars,
// where their buttons sit, which button a point falls on, and the hover
// timing of their tooltips. The window code draws and routes.

#include <cstdint>
#include <vector>

enum class ButtonKind : unsigned char { push, radio, toggle, combo };

constexpr int kButtonGap = -1;         // a command id that makes a 10-pixel gap
constexpr unsigned kAlwaysEnabled = 1; // a button that does not consult the menu
constexpr int kButtonBarHeight = 30;

struct BarPoint {
    int x = 0;
    int y = 0;
};

struct BarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool contains(BarPoint point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
};

struct ButtonDef {
    int commandId = kButtonGap;
    int imageOrWidth = 0; // image index in the strip; the width of a combo box
    ButtonKind kind = ButtonKind::push;
    const char* tooltip = nullptr;
    int group = 0;
    unsigned flags = 0; // kAlwaysEnabled for buttons; style bits for combo boxes
    BarRect rect{};
    bool drawnPressed = false;
    bool toggled = false;
    bool greyed = false; // drawn greyed: the owner's menu has the command greyed

    bool isGap() const { return commandId == kButtonGap; }
    bool isButton() const { return !isGap() && kind != ButtonKind::combo; }
};

// Buttons follow the state of their command in the owner's menu this often
// (milliseconds), as the menu would show it if opened then.
constexpr unsigned kButtonStatePoll = 250;

struct BarColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A pixel of a greyed button's image: its brightness in grey, washed out
// towards the button face so that the image reads as unavailable.
BarColour greyedImageColour(BarColour colour);

std::vector<ButtonDef> mainBarButtons();
std::vector<ButtonDef> dialogEditorBarButtons();
std::vector<ButtonDef> printTemplateBarButtons();

// Places the buttons from x 10 on, each image imageHeight high and one pixel
// wider; a combo box gets its width at y 4, 200 high.
void layoutBarButtons(std::vector<ButtonDef>& buttons, int imageHeight);

// The index of the button (not gap nor combo) under the point, or -1.
int buttonAtPoint(const std::vector<ButtonDef>& buttons, BarPoint point);

// The other pressed radio buttons of the button's group.
std::vector<int> pressedRadioPartners(const std::vector<ButtonDef>& buttons, int index);

// Tooltip timing: wait a second on a button, then poll every quarter second;
// a shown tip vanishes after six seconds, and a new wait starts only after
// the mouse has moved in both directions.
constexpr unsigned kTooltipDelay = 1000;
constexpr unsigned kTooltipPoll = 250;
constexpr unsigned kTooltipLifetime = 6000;

enum class HoverState : unsigned char { idle, waiting, shown };

struct TooltipHover {
    HoverState state = HoverState::idle;
    int hoverIndex = -1;
    BarPoint lastCursor{-1, -1};
    uint32_t expiry = 0;
};

// What the window must do, in this order: remove the tip, stop the timer,
// start it with the period, show the tip of hoverIndex.
struct HoverActions {
    bool hideTip = false;
    bool stopTimer = false;
    unsigned startTimer = 0;
    bool showTip = false;
};

// buttonIndex: the button under the cursor, or -1.
HoverActions hoverMouseMove(TooltipHover& hover, int buttonIndex, BarPoint cursor, bool captured,
                            uint32_t now);
HoverActions hoverTimer(TooltipHover& hover, int buttonIndex, BarPoint cursor, uint32_t now);
// Back to idle: the tip goes and the timer stops.
HoverActions hoverCancel(TooltipHover& hover);
