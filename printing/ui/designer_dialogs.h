#pragma once
// The designer's dialogs over one object or its formats: the object editor
// (place and size, a text object's text, a bitmap's natural size), the
// rounded-rectangle editor, a text box's continuation link, and the font of
// the text formats. Each works on a copy that the caller applies on OK.

#include "printing/print_template.h"

#include <windows.h>

// What the object editors work on: a copy of the object, the lengths' unit
// and the resolution its natural size is measured at.
struct ObjectEditRequest {
    PrintTemplateObject object;
    int unit = 0; // MeasurementUnit
    int32_t pixelsPerInchX = 96;
    int32_t pixelsPerInchY = 96;
};

// "EditRBox" for round rectangles, "EditTextObjectDlg" for text objects and
// text boxes, "EditObjectDlg" otherwise. 1 when confirmed (the copy
// changed), 0 when cancelled.
int editObjectDlg(HWND owner, ObjectEditRequest& request);

// A text box's link: its tag and whether it continues another box. The
// template gives the tags offered and tells whether the tag starts a chain.
int editTextLinkDlg(HWND owner, const PrintTemplate& printTemplate, PrintTemplateObject& box);
