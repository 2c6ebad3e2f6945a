/*
 * Keeps a dialog's controls arranged while its window changes size. The constructor records the
 * window size and finds the control of each layout word. On WM_SIZE, handleMessage takes the
 * difference from the recorded size, moveControls applies the placements computed by
 * layoutPlacements, and the new size is recorded for the next time. Sizes are those of the whole
 * window, frame included.
 */
#include "core/ui/dialog_layout.h"

#include "core/ui/window_ops.h"

namespace {

std::uintptr_t keyOf(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

SIZE windowSize(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

DialogLayout::DialogLayout(HWND dialog, const unsigned* layoutWords) : dialog_(dialog) {
    SIZE size = windowSize(dialog);
    minimumWidth_ = width_ = size.cx;
    minimumHeight_ = height_ = size.cy;
    for (const unsigned* word = layoutWords; *word; ++word) {
        // For example, 0x00010064 splits into control id 100 and flags 0x00010000.
        int id = static_cast<int>(*word & 0xFFFF);
        anchors_.push_back({id, *word & 0xFFFF0000u, GetDlgItem(dialog, id)});
    }
}

void DialogLayout::setResizable(bool resizable, int minimumWidth, int minimumHeight) {
    resizable_ = resizable;
    minimumWidth_ = minimumWidth;
    minimumHeight_ = minimumHeight;
}

BOOL DialogLayout::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // A minimized window has only a token size; skipping it keeps the last real size, so restoring
    // the window does not shift the controls.
    if (message == WM_SIZE && resizable_ && wParam != SIZE_MINIMIZED) {
        SIZE size = windowSize(dialog);
        // moveControls reads width_ and height_ as the old size, so they are updated only
        // afterwards. Growing from 400 to 450 wide gives dw = 50.
        moveControls(size.cx - width_, size.cy - height_);
        width_ = size.cx;
        height_ = size.cy;
        return TRUE;
    }
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {minimumWidth_, minimumHeight_};
        // Equal minimum and maximum tracking sizes pin the window to one size.
        if (!resizable_)
            info->ptMaxTrackSize = info->ptMinTrackSize;
    }
    return FALSE;
}

void DialogLayout::moveControls(int dw, int dh) {
    if (dw == 0 && dh == 0)
        return;
    // All rectangles are read before any window moves, so the placements are computed from one
    // consistent arrangement.
    std::vector<LayoutAnchor> anchors;
    for (const Anchor& anchor : anchors_) {
        anchors.push_back({keyOf(anchor.control), anchor.flags,
                           toPixelRect(getWindowRectInParent(anchor.control))});
    }
    std::vector<HWND> windows;
    std::vector<LayoutChild> children;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        windows.push_back(child);
        children.push_back({keyOf(child), toPixelRect(getWindowRectInParent(child))});
    }
    std::vector<LayoutPlacement> placements =
        layoutPlacements(anchors, children, width_, height_, dw, dh);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!placements[i].moved)
            continue;
        const PixelRect& rect = placements[i].rect;
        // Repainting is held back during the moves; the invalidations repaint the controls and the
        // dialog afterwards.
        MoveWindow(windows[i], rect.left, rect.top, rect.width(), rect.height(), FALSE);
        InvalidateRect(windows[i], nullptr, TRUE);
    }
    InvalidateRect(dialog_, nullptr, TRUE);
}
