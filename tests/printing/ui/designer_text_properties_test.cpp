// Text | Properties in the print-template designer: the dialog opens on the
// selected text object's style and what it confirms changes that object,
// undoably.
#include "printing/template_editor.h"
#include "printing/ui/designer_window.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "resources/text_properties_ids.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

// Opens a private copy of a sample template in the designer, selects a text object and drives the
// properties dialog from a handler that runs while the dialog is modal. Edits go into the template
// that the window itself holds, so the test reads them straight from the shown objects. Undo then
// goes through the same window command route as the dialog.
class DesignerTextPropertiesTest : public SheetFrameTest {
  protected:
    void TearDown() override {
        SheetFrameTest::TearDown();
        // Deleted after the base tear-down, so the file still exists while the base cleans up.
        DeleteFileA(copy_.c_str());
    }

    // The designer on a copy of the sample template.
    HWND openCopy() {
        const std::string name = uniqueDocumentName("vell-designer-textprops") + ".prt";
        copy_ = std::string(VELL_SAMPLES_DIR) + "/" + name;
        EXPECT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/sheet.prt").c_str(), copy_.c_str(),
                              FALSE));
        return open(name.c_str());
    }

    MessageRecorder messages;
    std::string copy_;
};

TEST_F(DesignerTextPropertiesTest, TheDialogEditsTheSelectedTextObject) {
    ASSERT_EQ(1, readDefaultPrinter());
    HWND window = openCopy();
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    TemplateEditor& editor = *designerEditor(window);
    PrintTemplateObject* title = shown.pages[0].objects()[1].get();
    ASSERT_EQ(kObjectText, title->type);
    editor.selectOnly(*title);
    EXPECT_TRUE(enabled(IDM_TEXT_PROPERTIES));

    std::string indentShown;
    probeModalDialog(
        [&] {
            command(IDM_TEXT_PROPERTIES);
            return INT_PTR{0};
        },
        [&](HWND dialog) {
            indentShown = windowText(GetDlgItem(dialog, IDC_TEXTPROP_LEFT_INDENT));
            SetDlgItemTextA(dialog, IDC_TEXTPROP_LEFT_INDENT, "0.25in");
            // The constant serves as the list index, so the combo box order must match the
            // justification values. CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog gets no
            // notice of this choice.
            SendDlgItemMessageA(dialog, IDC_TEXTPROP_ALIGNMENT, CB_SETCURSEL, kJustifyCentre, 0);
            return IDOK;
        });
    EXPECT_FALSE(indentShown.empty()) << "the object's indent as a measurement";
    // Measurements are kept in twips, 1440 to the inch: 0.25 * 1440 = 360.
    EXPECT_EQ(360, title->extras().textStyle.leftIndent);
    EXPECT_EQ(kJustifyCentre, title->extras().textStyle.justification);
    EXPECT_TRUE(shown.flags & kTemplateModified);

    command(IDM_UNDO);
    // Looked up again from the template, so the check does not rely on the old pointer surviving
    // the undo.
    title = shown.pages[0].objects()[1].get();
    EXPECT_NE(360, title->extras().textStyle.leftIndent) << "undone";
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
