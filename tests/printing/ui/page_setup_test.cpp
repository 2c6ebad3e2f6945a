// The page-setup dialogs, driven under Wine: margins shown in the chosen
// unit, read back in twips, kept per template for forms.
#include "printing/ui/page_setup_dialogs.h"

#include "core/memory_settings_backend.h"
#include "core/preferences.h"
#include "filters/filter_choice.h"
#include "resources/resource.h"
#include "resources/text_properties_ids.h"
#include "sheet/character_sheet.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

// Drives modal dialogs through probeModalDialog, whose first callable opens the dialog and
// supplies the result, while the second works on the open window and returns the button that
// closes it. SetUp swaps in a memory settings backend and measures in inches, the unit the
// expected texts are written in. The shared format holds margins in twips, 1440 to the inch, so
// 1080 is 0.75 inch. Backend and unit are process-wide, so TearDown puts back the backend and
// resets the unit before the fixture's members are destroyed.
class PageSetupTest : public testing::Test {
  protected:
    void SetUp() override {
        previous = &setSettingsBackend(backend);
        preferences().measure = 1;
        format.leftMargin = format.rightMargin = format.topMargin = 1080;
        format.bottomMargin = 1440;
        format.showFooters = 1;
    }
    void TearDown() override {
        setSettingsBackend(*previous);
        preferences().measure = -1;
    }

    ScopedProgramContext context;
    MessageRecorder messages;
    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
    PageFormat format;
};

// A sheet without a filter is asked for one before its page setup; a
// cancelled choice ends the command without a word.
TEST_F(PageSetupTest, FilterPageSetupOfASheetWithoutAFilterAsksForOneFirst) {
    int asked = 0;
    FilterChooser chooser;
    // Returning false plays the cancelled choice, and the counter shows that the chooser was
    // reached exactly once.
    chooser.getFilters = [&](CharacterSheet&) {
        ++asked;
        return false;
    };
    FilterChooserHost host(chooser);
    CharacterSheet sheet;
    editFilterPageSetup(nullptr, sheet);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(PageSetupTest, SwitchingUnitsConvertsTheFieldsAndKeepsTheTwips) {
    std::string inches, centimetres;
    const INT_PTR result =
        probeModalDialog([&] { return INT_PTR(runTextPageSetup(format, nullptr)); },
                         [&](HWND dialog) {
                             inches = windowText(GetDlgItem(dialog, IDC_MARGIN_LEFT));
                             // Sent rather than posted, so the unit switch has been handled before
                             // the field is read again on the next line.
                             SendMessageA(dialog, WM_COMMAND, IDC_UNIT_CENTIMETRES, 0);
                             centimetres = windowText(GetDlgItem(dialog, IDC_MARGIN_LEFT));
                             return IDOK;
                         });
    EXPECT_EQ(1, result);
    EXPECT_EQ("0.75\"", inches);
    // 0.75 * 2.54 = 1.905, shown rounded to two decimals.
    EXPECT_EQ("1.91cm", centimetres);
    // Reading the rounded text back would give 1.91 / 2.54 * 1440, about 1083, so an untouched
    // field must not be parsed again on OK.
    EXPECT_EQ(1080, format.leftMargin) << "a field left alone keeps its exact value";
    EXPECT_EQ(1440, format.bottomMargin);
    EXPECT_EQ(0, preferences().measure) << "the program measures in centimetres now";
}

TEST_F(PageSetupTest, TypedMarginsAndTheFooterSwitchAreTakenOnOkOnly) {
    // Makes the same edits for either button; the result comes from the opener, 0 after Cancel and
    // 1 after OK, not from the button's id.
    const auto edit = [&](int button) {
        return probeModalDialog([&] { return INT_PTR(runTextPageSetup(format, nullptr)); },
                                [&](HWND dialog) {
                                    SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "1 in");
                                    // A unit typed with the number overrides the program's inches:
                                    // 2.54cm is one inch, so 1440 twips.
                                    SetDlgItemTextA(dialog, IDC_MARGIN_TOP, "2.54cm");
                                    CheckDlgButton(dialog, IDC_SHOW_FOOTERS, BST_UNCHECKED);
                                    return button;
                                });
    };
    // Cancel has to run first, since the OK run changes the format whose old values are checked
    // here.
    EXPECT_EQ(0, edit(IDCANCEL));
    EXPECT_EQ(1080, format.leftMargin);
    EXPECT_EQ(1, format.showFooters);
    EXPECT_EQ(1, edit(IDOK));
    EXPECT_EQ(1440, format.leftMargin);
    EXPECT_EQ(1440, format.topMargin);
    EXPECT_EQ(1080, format.rightMargin);
    EXPECT_EQ(0, format.showFooters);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(PageSetupTest, FormMarginsAreKeptUnderTheTemplatesName) {
    FormSettings settings;
    std::string sizeText;
    ASSERT_TRUE(probeModalDialog(
        [&] { return INT_PTR(runFormSetup(nullptr, "cards.prt", 4 * 1440, 3 * 1440, settings)); },
        [&](HWND dialog) {
            sizeText = windowText(GetDlgItem(dialog, IDC_FORM_SIZE));
            // A number without a unit is read in the program's current unit, inches here, so 0.5
            // becomes 720 twips.
            SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "0.5");
            CheckDlgButton(dialog, IDC_FORM_LANDSCAPE, BST_CHECKED);
            return IDOK;
        }));
    // The form is passed as 4 inches by 3, but the sentence names the height first, hence 3 before
    // 4.
    EXPECT_EQ("The height and width of the form is 3\" x 4\".", sizeText);
    EXPECT_EQ(720, settings.margins.left);
    EXPECT_TRUE(settings.landscape);

    // A fresh object, so the 0.5 inch shown below can come only from what the first dialog kept
    // under the template's name.
    FormSettings again;
    std::string shownLeft;
    EXPECT_FALSE(
        probeModalDialog([&] { return INT_PTR(runFormSetup(nullptr, "cards.prt", 0, 0, again)); },
                         [&](HWND dialog) {
                             shownLeft = windowText(GetDlgItem(dialog, IDC_MARGIN_LEFT));
                             return IDCANCEL;
                         }));
    EXPECT_EQ("0.5\"", shownLeft);
    // Read once more without a dialog: the cancelled second run has left the kept margin as it
    // was.
    EXPECT_EQ(720, readFormSettings("cards.prt", false).margins.left);
}

TEST_F(PageSetupTest, TextFormatEditsTheStyleThatOkKeepsAndCancelDrops) {
    setFaceName(format.style, "Times New Roman");
    format.style.size = 220;
    const auto edit = [&](int button) {
        return probeModalDialog(
            [&] { return INT_PTR(runPageSetup(nullptr, "ledger.cds", format)); },
            [&](HWND dialog) {
                EXPECT_TRUE(dialogShowsText(dialog, "ledger.cds"));
                // The second dialog is opened from inside the first one's handler. SendMessageA
                // returns once the inner dialog has closed, and only then does the outer button
                // take effect.
                probeModalDialog(
                    [&] {
                        SendMessageA(dialog, WM_COMMAND, IDC_PAGE_TEXT_FORMAT, 0);
                        return INT_PTR(0);
                    },
                    [](HWND properties) {
                        SetDlgItemTextA(properties, IDC_TEXTPROP_LEFT_INDENT, "1");
                        return IDOK;
                    });
                return button;
            });
    };
    EXPECT_EQ(0, edit(IDCANCEL));
    // The inner dialog was confirmed, yet the indent stays 0: its result waits in the page setup
    // until that is confirmed too.
    EXPECT_EQ(0, format.style.leftIndent);
    EXPECT_EQ(1, edit(IDOK));
    EXPECT_EQ(1440, format.style.leftIndent);
    // Changing the indent must leave the rest of the style alone, checked here on the face name.
    EXPECT_STREQ("Times New Roman", format.style.faceName);
    EXPECT_EQ(1080, format.leftMargin);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
