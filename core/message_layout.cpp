/*
 * Turns a type word into dialog contents and computes the button row. Three separate groups of
 * bits are masked out of the word: the low four choose the buttons, the next four the icon and the
 * next four the default button. Unlisted values fall back to a lone OK and the information icon.
 */
#include "core/message_layout.h"

#include "core/host.h"

MessageButtons messageButtonsForType(unsigned type, bool withHelp) {
    unsigned defaultBits = type & 0xF00;
    MessageButtons buttons;
    switch (type & 0x0F) {
    case kMessageOkCancel:
        buttons.ids = {kAnswerOk, kAnswerCancel};
        // With two buttons, a default of second or third lands on Cancel.
        buttons.defaultId =
            defaultBits == kMessageDefaultSecond || defaultBits == kMessageDefaultThird
                ? kAnswerCancel
                : kAnswerOk;
        break;
    case kMessageYesNoCancel:
        buttons.ids = {kAnswerYes, kAnswerNo, kAnswerCancel};
        buttons.defaultId = defaultBits == kMessageDefaultSecond  ? kAnswerNo
                            : defaultBits == kMessageDefaultThird ? kAnswerCancel
                                                                  : kAnswerYes;
        break;
    case kMessageYesNo:
        buttons.ids = {kAnswerYes, kAnswerNo};
        // Any nonzero default bits choose No here.
        buttons.defaultId = defaultBits ? kAnswerNo : kAnswerYes;
        break;
    default:
        buttons.ids = {kAnswerOk};
        buttons.defaultId = kAnswerOk;
        break;
    }
    if (withHelp)
        buttons.ids.push_back(kHelpButtonId);
    return buttons;
}

MessageIcon messageIconForType(unsigned type) {
    switch (type & 0xF0) {
    case kMessageStop:
        return MessageIcon::Stop;
    case kMessageQuestion:
        return MessageIcon::Question;
    case kMessageExclamation:
        return MessageIcon::Exclamation;
    default:
        return MessageIcon::Information;
    }
}

int messageTextGrowth(int measuredHeight, int controlHeight) {
    return measuredHeight > controlHeight ? measuredHeight - controlHeight : 0;
}

std::vector<int> buttonRowLefts(const std::vector<int>& widths, int clientWidth) {
    int total = 0;
    for (int width : widths)
        total += width;
    if (!widths.empty())
        total += kButtonGap * static_cast<int>(widths.size() - 1);
    std::vector<int> lefts;
    // Widths 80 and 80 in 300: the total is 176 with one gap, so the lefts are 62 and 158. A row
    // wider than the client starts at a negative left.
    int left = (clientWidth - total) / 2;
    for (int width : widths) {
        lefts.push_back(left);
        left += width + kButtonGap;
    }
    return lefts;
}
