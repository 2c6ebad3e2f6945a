// The print-template designer in the program's frame: the sample template
// opened from File | Open, edited with the mouse and the designer's
// commands, saved and read back; and a change saved there printed with the
// sample character.
#include "core/preferences.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/picture_clipboard.h"
#include "printing/template_editor.h"
#include "printing/ui/designer_window.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/designer_fixture.h"
#include "tests/printing/ui/printed_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// As another program offers a metafile picture, on the open clipboard.
void putMetafilePicture(const std::vector<unsigned char>& bits) {
    // The clipboard takes only movable global memory for data of this kind. The extents are in
    // hundredths of a millimetre under MM_ANISOTROPIC, so 2540 by 1270 is a picture one inch wide
    // and half an inch high, whatever was recorded in the bits.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT*>(GlobalLock(memory)) = {
        MM_ANISOTROPIC, 2540, 1270, SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data())};
    GlobalUnlock(memory);
    // The caller must have the clipboard open. Once it is handed over, the memory and the metafile
    // inside it belong to the system, so neither is freed here.
    SetClipboardData(CF_METAFILEPICT, memory);
}

// Opens a fresh copy and closes it without editing, so that the menu, the title and the button bar
// can be checked in their resting state. Closing must then ask nothing, which the empty message
// list at the end shows.
TEST_F(DesignerTest, TheSampleTemplateOpensInTheDesignerWithItsMenuAndBar) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-designer-open");
    HWND window = openDesigner(name);
    ASSERT_TRUE(window);
    PrintTemplate* shown = designerTemplate(window);
    ASSERT_TRUE(shown);
    EXPECT_EQ(4u, shown->pages.size());
    char title[300] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(name + ": Frame", title);
    EXPECT_TRUE(shell.printTemplateBar) << "the designer's button bar is shown";
    EXPECT_TRUE(enabled(IDM_SAVE));
    EXPECT_TRUE(enabled(IDM_NEXT_PAGE));
    // Nothing has been edited and nothing is selected yet, so neither command has anything to work
    // on.
    EXPECT_FALSE(enabled(IDM_UNDO));
    EXPECT_FALSE(enabled(IDM_ALIGN_LEFT_SIDES));

    command(IDM_NEXT_PAGE);
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(name + ": Character", title);
    // Turning to another page must not count as a change, or the close below would bring up the
    // question about saving.
    EXPECT_EQ(0u, shown->flags & kTemplateModified);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(shell.printTemplateBar) << "the bar goes with the last designer";
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// One long editing session on a single template, in which each step starts from the selection and
// objects the last one left. The length of the object list tracks it: count at first, one more for
// the rectangle, two more after the paste, one after the cut, two after its undo and one after the
// clear.
TEST_F(DesignerTest, MouseAndCommandsEditTheTemplateAndSaveReadsBackWhatWasShown) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-designer-edit");
    HWND window = openDesigner(name);
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    TemplateEditor& editor = *designerEditor(window);
    // A reference to the page's own list, so its size and last element follow the edits. A pointer
    // to a single object does not survive an undo and has to be taken from the list again.
    auto& objects = shown.pages[0].objects();
    const std::size_t count = objects.size();
    // The frame's title: literal text, hit anywhere inside.
    PrintTemplateObject* title = objects[1].get();
    ASSERT_EQ(kObjectText, title->type);

    click(window, centreOf(*title));
    EXPECT_EQ(title, editor.firstSelected());
    EXPECT_EQ(1u, editor.selectedCount());

    // A copy by value, because the title's own coordinates change under the drag.
    const DevicePoints before = title->device;
    // centreOf is worked out anew for each call, so this relies on the title's coordinates staying
    // put until the button is released. Had the move already shifted them by 10 and 5, the release
    // would land 30 and 17 from the press instead of the 20 and 12 expected below.
    press(window, centreOf(*title));
    dragTo(window, {centreOf(*title).x + 10, centreOf(*title).y + 5});
    release(window, {centreOf(*title).x + 20, centreOf(*title).y + 12});
    EXPECT_EQ(before.x1 + 20, title->device.x1);
    EXPECT_EQ(before.y2 + 12, title->device.y2);
    EXPECT_TRUE(shown.flags & kTemplateModified);

    // The bottom-right handle resizes: the corner follows the mouse.
    const DevicePoint corner{title->device.x2, title->device.y2};
    // The title is still selected from the drag, and its corner is read after the move, so the
    // press lands on the handle where it is now.
    press(window, corner);
    dragTo(window, {corner.x + 15, corner.y + 4});
    release(window, {corner.x + 30, corner.y + 10});
    // The resized edge ends one unit past the release point: released at corner.x + 30, x2 becomes
    // corner.x + 31. The rectangle drawn below ends exactly at its release point, 360.
    EXPECT_EQ(corner.x + 31, title->device.x2);
    EXPECT_EQ(before.x1 + 20, title->device.x1) << "the opposite corner stays";

    // A rectangle drawn with its tool, then the cursor tool again.
    command(IDM_TOOL_RECTANGLE);
    press(window, {300, 420});
    // Only the press and the release decide the shape. The point in between, 330 by 440, leaves no
    // trace in the result.
    dragTo(window, {330, 440});
    release(window, {360, 450});
    ASSERT_EQ(count + 1, objects.size());
    EXPECT_EQ((DevicePoints{300, 420, 360, 450}), objects.back()->device);
    EXPECT_EQ(kObjectRectangle, objects.back()->type);
    HMENU menu = GetMenu(frame);
    // No menu is really opened here, so the message that comes before one opens is sent by hand.
    // The frame sets the check marks in answer to it, and GetMenuState would otherwise read old
    // ones.
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, IDM_TOOL_CURSOR, MF_BYCOMMAND) & MF_CHECKED);

    // Align the new rectangle's left side with the title's, then undo it.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(centreOf(*title)));
    release(window, centreOf(*title));
    // The rectangle stays selected after being drawn, so adding the title makes two, which is
    // enough for the align commands that were disabled with nothing selected.
    EXPECT_EQ(2u, editor.selectedCount()) << "Shift+click adds to the selection";
    ASSERT_TRUE(enabled(IDM_ALIGN_LEFT_SIDES));
    const DevicePoints drawn = objects.back()->device;
    command(IDM_ALIGN_LEFT_SIDES);
    EXPECT_NE(drawn.x1, objects.back()->device.x1);
    command(IDM_UNDO);
    EXPECT_EQ(drawn, objects.back()->device);
    title = objects[1].get(); // undo put back copies

    // Copy and paste the title; cut the copy; undo brings it back.
    click(window, {150, 300});
    EXPECT_EQ(0u, editor.selectedCount()) << "a click on empty space clears the selection";
    click(window, centreOf(*title));
    command(IDM_COPY);
    command(IDM_PASTE);
    ASSERT_EQ(count + 2, objects.size());
    EXPECT_EQ(title->extras().text, objects.back()->extras().text);
    // The copy lands exactly on top of the original and becomes the selection, so the cut that
    // follows takes the copy and leaves the title.
    EXPECT_EQ(title->device, objects.back()->device);
    command(IDM_CUT);
    EXPECT_EQ(count + 1, objects.size());
    command(IDM_UNDO);
    EXPECT_EQ(count + 2, objects.size());
    title = objects[1].get();
    // The undo brings the copy back selected, so this removes the copy again. The title is still
    // at index 1 and the rectangle is last, as the checks on the saved file need.
    command(IDM_CLEAR);
    EXPECT_EQ(count + 1, objects.size());

    command(IDM_SAVE);
    EXPECT_EQ(0u, shown.flags & kTemplateModified);
    // Parsed afresh from the disk, so the comparison is with what was written and not with the
    // template in memory.
    auto read = readBack(name);
    ASSERT_TRUE(read);
    const auto& saved = read->pages[0].objects();
    ASSERT_EQ(count + 1, saved.size());
    EXPECT_EQ(title->x1, saved[1]->x1);
    EXPECT_EQ(title->x2, saved[1]->x2);
    EXPECT_EQ(title->extras().text, saved[1]->extras().text);
    EXPECT_EQ(kObjectRectangle, saved.back()->type);
    EXPECT_EQ(objects.back()->x2, saved.back()->x2);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// Goes through the close question twice on the same window: Cancel must leave the designer open,
// and No must close it without writing.
TEST_F(DesignerTest, ClosingAChangedTemplateAsksAndCancelKeepsIt) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-designer-close");
    HWND window = openDesigner(name);
    ASSERT_TRUE(window);
    // These two commands empty the page shown. Objects found on that page in the file afterwards
    // therefore prove that nothing was saved.
    command(IDM_SELECT_ALL);
    command(IDM_CLEAR);
    // The answer has to be set before the close, since the question comes up while the close is
    // being handled.
    messages.answer(IDCANCEL);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_EQ(1u, messages.texts().size());
    EXPECT_THAT(messages.texts()[0], HasSubstr("has been changed"));
    messages.answer(IDNO);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    auto read = readBack(name);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->pages[0].objects().empty()) << "No left the file as it was";
}

// Follows one piece of text all the way: from the clipboard into the template, through the saved
// file, and out on the pages printed for a sheet that names that file.
TEST_F(DesignerTest, TextPastedAndSavedInTheDesignerPrintsWithTheSheet) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-designer-print");
    HWND designer = openDesigner(name);
    ASSERT_TRUE(designer);
    PrintTemplate& shown = *designerTemplate(designer);
    const std::size_t count = shown.pages[0].objects().size();
    putTextOnClipboard("Designed by hand");
    command(IDM_PASTE);
    ASSERT_EQ(count + 1, shown.pages[0].objects().size());
    const PrintTemplateObject& pasted = *shown.pages[0].objects().back();
    EXPECT_EQ(kObjectText, pasted.type);
    // The text is optional, so an object without any fails the comparison here instead of being
    // read as if it had some.
    EXPECT_EQ("Designed by hand", pasted.extras().text.value_or(""));
    EXPECT_LT(pasted.x1, pasted.x2);
    command(IDM_SAVE);
    ASSERT_EQ(0u, shown.flags & kTemplateModified);
    auto saved = readBack(name);
    ASSERT_TRUE(saved);
    ASSERT_EQ(count + 1, saved->pages[0].objects().size());

    const std::string sheetName = uniqueDocumentName("vell-designed") + ".chr";
    const std::string sheetPath = std::string(VELL_SAMPLES_DIR) + "/" + sheetName;
    ASSERT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(),
                          sheetPath.c_str(), FALSE));
    // Listed so that TearDown deletes the sheet and its backup too; copyOfSampleTemplate does this
    // by itself only for templates.
    copies_.push_back(sheetPath);
    HWND sheetWindow = open(sheetName.c_str());
    ASSERT_TRUE(sheetWindow);
    CharacterSheet* sheet = getWindowSheet(sheetWindow);
    ASSERT_TRUE(sheet);
    // Just the file name, without a folder: the template copy and the sheet lie side by side in
    // the samples folder.
    sheet->printTemplateFile = name;
    // The sheet prints through the template it names, not one chosen now.
    const bool askForFilters = preferences().askForFilters;
    // Preferences outlive the test, so the old value is kept and put back after printing.
    preferences().askForFilters = false;
    probeModalDialog(
        [&] {
            command(IDM_PRINT);
            return INT_PTR(0);
        },
        [](HWND) { return IDOK; });
    // Put back before the assertions below, because a failed ASSERT leaves the test at once and
    // the changed setting would carry over into later tests.
    preferences().askForFilters = askForFilters;
    std::optional<PrintedDocument> printed = readPrintedDocument(sheetName);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    // The template's two pages (the skills fit on the first), then the
    // sheet's details.
    ASSERT_EQ(3u, printed->pages.size());
    for (std::size_t page = 0; page < 2; ++page) {
        EXPECT_THAT(printed->pages[page], HasSubstr("Designed by hand"))
            << "the background page carries it";
        EXPECT_THAT(printed->pages[page], HasSubstr("Emberfall"));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerTest, AMetafileIsCopiedAndPastedAsAMetafilePicture) {
    ASSERT_EQ(1, readDefaultPrinter());
    HWND window = openDesigner(copyOfSampleTemplate("vell-designer-metafile"));
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    // The bits are copied out of the object, so they remain for comparison whatever happens to it.
    // The helper also leaves the metafile as the only thing selected, so Copy takes it alone.
    const std::vector<unsigned char> bits =
        addSelectedMetafile(window, MM_ANISOTROPIC, 2540, 1270).extras().metafileBits;

    command(IDM_COPY);
    ASSERT_TRUE(OpenClipboard(frame));
    HANDLE data = GetClipboardData(CF_METAFILEPICT);
    ASSERT_TRUE(data);
    const METAFILEPICT picture = *static_cast<const METAFILEPICT*>(GlobalLock(data));
    GlobalUnlock(data);
    EXPECT_EQ(MM_ANISOTROPIC, picture.mm);
    EXPECT_EQ(2540, picture.xExt);
    EXPECT_EQ(1270, picture.yExt);
    // Called without a buffer, the function returns the size needed; the second call fills it. The
    // metafile still belongs to the clipboard, so it is read before the clipboard closes and is
    // not deleted here.
    std::vector<unsigned char> copied(GetMetaFileBitsEx(picture.hMF, 0, nullptr));
    GetMetaFileBitsEx(picture.hMF, static_cast<UINT>(copied.size()), copied.data());
    CloseClipboard();
    EXPECT_EQ(bits, copied);

    // Another program's metafile picture pastes as a metafile object of its
    // own size.
    ASSERT_TRUE(OpenClipboard(frame));
    // Clears out what the Copy above left there, so that the paste can only come from the picture
    // put next.
    EmptyClipboard();
    putMetafilePicture(bits);
    CloseClipboard();
    const std::size_t count = shown.pages[0].objects().size();
    command(IDM_PASTE);
    ASSERT_EQ(count + 1, shown.pages[0].objects().size());
    const PrintTemplateObject& pasted = *shown.pages[0].objects().back();
    EXPECT_EQ(kObjectMetafile, pasted.type);
    EXPECT_EQ(bits, pasted.extras().metafileBits);
    // The size comes from the picture's extents: 2540 hundredths of a millimetre are one inch, or
    // 1440 twips, and 1270 are half of that, 720. The 100 by 50 of the recorded rectangle plays no
    // part.
    EXPECT_EQ(1440, pasted.x2 - pasted.x1);
    EXPECT_EQ(720, pasted.y2 - pasted.y1);
    EXPECT_NE(0u, shown.flags & kTemplateModified);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerTest, APictureOnTheClipboardPastesAsABitmapBeforeAMetafile) {
    ASSERT_EQ(1, readDefaultPrinter());
    HWND window = openDesigner(copyOfSampleTemplate("vell-designer-picture"));
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    auto& objects = shown.pages[0].editObjects();
    const std::vector<unsigned char> bits =
        addSelectedMetafile(window, MM_ANISOTROPIC, 2540, 1270).extras().metafileBits;
    // The metafile object was needed only for its bits, which are already copied, so the page goes
    // back to its sample contents.
    objects.pop_back();
    PictureRecord picture;
    ASSERT_TRUE(loadPictureFile(std::string(VELL_SAMPLES_DIR) + "/parchment.bmp", picture));

    // A drawing program offers its picture both ways.
    ASSERT_TRUE(OpenClipboard(frame));
    EmptyClipboard();
    // The metafile is put first on purpose for the check: a paste that simply took the first
    // format offered would choose it over the bitmap.
    putMetafilePicture(bits);
    ASSERT_TRUE(copyPictureToClipboard(nullptr, picture));
    CloseClipboard();
    const std::size_t count = objects.size();
    ASSERT_TRUE(enabled(IDM_PASTE));
    command(IDM_PASTE);
    ASSERT_EQ(count + 1, objects.size());
    // Refers to the object and not to the pointer holding it in the list, so it stays valid when
    // the next paste makes the list grow.
    const PrintTemplateObject& pasted = *objects.back();
    EXPECT_EQ(kObjectBitmap, pasted.type);
    EXPECT_EQ(picture.bytes, pasted.extras().picture.bytes);
    // Pixels become twips at the template's resolution: at 96 pixels per inch, a picture 64 wide
    // would be 64 * 1440 / 96 = 960 twips. Multiplying first leaves the rounding to the last step.
    EXPECT_EQ(picture.width * 1440 / shown.pixelsPerInchX, pasted.x2 - pasted.x1);
    EXPECT_EQ(picture.height * 1440 / shown.pixelsPerInchY, pasted.y2 - pasted.y1);
    EXPECT_EQ(1u, designerEditor(window)->selectedCount());

    // Copied, it goes to other programs as a picture; pasted here it is
    // our own object again, where it was.
    command(IDM_COPY);
    ASSERT_TRUE(OpenClipboard(frame));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    CloseClipboard();
    command(IDM_PASTE);
    ASSERT_EQ(count + 2, objects.size());
    EXPECT_EQ(pasted.x1, objects.back()->x1);
    EXPECT_EQ(picture.bytes, objects.back()->extras().picture.bytes);

    // A damaged picture adds nothing, even beside a good metafile.
    ASSERT_TRUE(OpenClipboard(frame));
    EmptyClipboard();
    putMetafilePicture(bits);
    const char damaged[] = "\x89PNG but not really";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof damaged);
    std::memcpy(GlobalLock(memory), damaged, sizeof damaged);
    GlobalUnlock(memory);
    // Registering the same name gives the same format number everywhere, so the bytes arrive under
    // the format of that name. They start like a PNG file but hold no picture.
    SetClipboardData(RegisterClipboardFormatA("LumPNG"), memory);
    CloseClipboard();
    command(IDM_PASTE);
    EXPECT_EQ(count + 2, objects.size());
    // Comparing the whole list checks two things at once: the damaged picture is reported exactly
    // once, and none of the earlier steps showed a message.
    EXPECT_EQ(std::vector<std::string>{"Unable to get bitmap from clipboard."}, messages.texts());
}

} // namespace
