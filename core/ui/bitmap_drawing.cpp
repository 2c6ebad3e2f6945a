/*
 * Draws bitmaps through memory contexts, since BitBlt copies only from one context to another. The
 * transparent and the mask drawing give these the target's mapping mode and convert the bitmap's
 * size to match; the centred one takes the size from its caller, who can get it from the loading
 * function. When a context cannot be created, nothing is drawn.
 */
#include "core/ui/bitmap_drawing.h"

#include "core/ui/program_context.h"

namespace {

// A memory context sharing the destination's mapping mode.
UniqueDc memoryDcLike(HDC dc) {
    UniqueDc memory(CreateCompatibleDC(dc));
    if (memory)
        SetMapMode(memory.get(), GetMapMode(dc));
    return memory;
}

// The bitmap's size in the logical units of a context.
POINT logicalSize(HDC dc, HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    POINT size{info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    return size;
}

} // namespace

void drawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF keyColour) {
    UniqueDc source = memoryDcLike(dc);
    UniqueDc maskDc = memoryDcLike(dc);
    UniqueDc imageDc = memoryDcLike(dc);
    UniqueDc workDc = memoryDcLike(dc);
    if (!source || !maskDc || !imageDc || !workDc)
        return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    SelectedObject sourceBitmap(source.get(), bitmap);
    POINT size = logicalSize(source.get(), bitmap);

    // One bit per pixel: white where the key colour is, black elsewhere.
    UniqueBitmap mask(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
    // Made from dc, not imageDc: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    UniqueBitmap image(CreateCompatibleBitmap(dc, info.bmWidth, info.bmHeight));
    UniqueBitmap work(CreateCompatibleBitmap(dc, info.bmWidth, info.bmHeight));
    if (!mask || !image || !work)
        return;
    // Declared after the contexts and bitmaps, so destroyed before them: a bitmap must leave its
    // context before it is deleted.
    SelectedObject maskBitmap(maskDc.get(), mask.get());
    SelectedObject imageBitmap(imageDc.get(), image.get());
    SelectedObject workBitmap(workDc.get(), work.get());
    // Copying colour to monochrome turns pixels of the source's background colour white and the
    // others black, which makes the mask.
    COLORREF oldBackground = SetBkColor(source.get(), keyColour);
    BitBlt(maskDc.get(), 0, 0, size.x, size.y, source.get(), 0, 0, SRCCOPY);
    SetBkColor(source.get(), oldBackground);

    // Monochrome to colour: white becomes the background colour, black the
    // text colour of the target.
    for (HDC target : {imageDc.get(), workDc.get()}) {
        SetBkColor(target, RGB(255, 255, 255));
        SetTextColor(target, RGB(0, 0, 0));
    }
    // The background survives where the key colour was...
    BitBlt(workDc.get(), 0, 0, size.x, size.y, dc, x, y, SRCCOPY);
    BitBlt(workDc.get(), 0, 0, size.x, size.y, maskDc.get(), 0, 0, SRCAND);
    // ...the picture where it was not.
    BitBlt(imageDc.get(), 0, 0, size.x, size.y, source.get(), 0, 0, SRCCOPY);
    constexpr DWORD kAndNotSource = 0x00220326;
    BitBlt(imageDc.get(), 0, 0, size.x, size.y, maskDc.get(), 0, 0, kAndNotSource);
    // Each pixel is black in one of the two, so OR joins them: at a key pixel the picture is 0 and
    // the background stays, elsewhere the reverse.
    BitBlt(workDc.get(), 0, 0, size.x, size.y, imageDc.get(), 0, 0, SRCPAINT);
    BitBlt(dc, x, y, size.x, size.y, workDc.get(), 0, 0, SRCCOPY);
}

void drawBitmapMask(HDC dc, HBITMAP bitmap, int x, int y) {
    UniqueDc source = memoryDcLike(dc);
    if (!source)
        return;
    SelectedObject sourceBitmap(source.get(), bitmap);
    POINT size = logicalSize(source.get(), bitmap);
    // White pixels leave the target as it is, black ones turn it black.
    BitBlt(dc, x, y, size.x, size.y, source.get(), 0, 0, SRCAND);
}

void drawBitmapCentered(HDC dc, const RECT& rect, HBITMAP bitmap, SIZE size,
                        DWORD rasterOperation) {
    UniqueDc source(CreateCompatibleDC(dc));
    if (!source)
        return;
    SelectedObject picture(source.get(), bitmap);
    // A bitmap 7 wide in a rectangle 16 wide starts 4 in; one larger than the rectangle sticks out
    // on both sides.
    int left = rect.left + (rect.right - rect.left - size.cx) / 2;
    int top = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    BitBlt(dc, left, top, size.cx, size.cy, source.get(), 0, 0, rasterOperation);
}

UniqueBitmap loadBitmapInfo(const char* resourceName, BITMAP& info) {
    UniqueBitmap bitmap(LoadBitmapA(programContext().instance, resourceName));
    // On failure info keeps what the caller put in it.
    if (bitmap)
        GetObjectA(bitmap.get(), sizeof info, &info);
    return bitmap;
}
