// What a picture reference names, for each kind of reference, read from a
// sheet and from files in a scratch source directory.
#include "core/source_files.h"
#include "expr/symbol_table.h"
#include "filters/filter_run.h"
#include "printing/picture_reference.h"
#include "printing/print_template.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A 3 by 2 pixel, 24-bit bitmap file.
void writeBitmap(const fs::path& file) {
    const unsigned char header[] = {'B', 'M', 70, 0, 0, 0, 0,  0, 0, 0, 54, 0,  0, 0,
                                    40,  0,   0,  0, 3, 0, 0,  0, 2, 0, 0,  0,  1, 0,
                                    24,  0,   0,  0, 0, 0, 16, 0, 0, 0, 19, 11, 0, 0,
                                    19,  11,  0,  0, 0, 0, 0,  0, 0, 0, 0,  0};
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out << std::string(16, '\x7f');
}

class PictureReferenceTest : public testing::Test {
  protected:
    // Each test starts from a fresh tree. Leftovers are removed first because a run that broke off
    // never reached TearDown, and the old source directory has to be saved before it is
    // overwritten or TearDown would have nothing to put back.
    void SetUp() override {
        root = fs::temp_directory_path() / "vell-picture-reference";
        fs::remove_all(root);
        fs::create_directories(root / "source");
        // The outside directory lies beside source, not below it, and its bitmap really exists. A
        // case that names it and draws nothing is therefore refused for its place, not for a
        // missing file.
        fs::create_directories(root / "outside");
        writeBitmap(root / "source" / "crest.bmp");
        writeBitmap(root / "outside" / "stray.bmp");
        previousSource = shellDirectories().source;
        shellDirectories().source = (root / "source").string();
        sheet.path = (root / "source" / "hero.chr").string();
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.dialogCount = 1;
        sheet.dialogs[0].name = "Main";
        addField("File", kDlgItemEditText).text = "crest.bmp";
        DialogItem& portrait = addField("Portrait", kDlgItemPicture);
        portrait.picture.type = kPictureBmp;
        portrait.picture.width = 40;
        portrait.picture.height = 30;
        // Three bytes are not a bitmap, so the width of 40 expected below has to come from the
        // picture's own width field. It also differs from the 3 of the file crest.bmp, which tells
        // the two sources apart.
        portrait.picture.bytes = {1, 2, 3};
    }
    void TearDown() override {
        shellDirectories().source = previousSource;
        // The blank flag outlives the fixture, so it is cleared here even for tests that never set
        // it. Otherwise a sheet picture in the next test would come out blank.
        setBlankCharsheetFlag(0);
        fs::remove_all(root);
    }
    // Puts the field at the head of the list, so Portrait ends up before File. The returned
    // reference stays good when more fields are added, since only the owning pointer moves and not
    // the item.
    DialogItem& addField(const char* name, int32_t kind) {
        SheetDialogRecord& dialog = sheet.dialogs[0];
        auto field = std::make_unique<DialogItem>();
        field->name = name;
        field->kind = kind;
        field->next = std::move(dialog.firstItem);
        dialog.firstItem = std::move(field);
        return *dialog.firstItem;
    }
    // An empty default is left unset rather than stored, so cases without one take the path of a
    // reference that has no fallback file.
    ReferencedPicture resolve(int32_t kind, std::string text, std::string defaultFile = {}) {
        PrintTemplateObject reference;
        reference.type = kObjectPictureReference;
        reference.editExtras().referenceKind = kind;
        reference.editExtras().text = std::move(text);
        if (!defaultFile.empty())
            reference.editExtras().defaultFileName = std::move(defaultFile);
        return resolvePictureReference(sheet, reference);
    }

    fs::path root;
    std::string previousSource;
    CharacterSheet sheet;
};

TEST_F(PictureReferenceTest, EachKindFindsItsPictureOrLeavesTheFrame) {
    const std::string stray = (root / "outside" / "stray.bmp").string();
    // The name needs its colon, but not its case: main:portrait gives 40 and MainPortrait 0. A
    // failed lookup falls back to the default file, hence 3 with crest.bmp. An expression must
    // give text that names a file, so 1+2 draws nothing, and neither does 1+, which doesn't parse.
    // Kind 7 matches no kind and draws nothing.
    struct Case {
        int32_t kind;
        std::string text;
        std::string defaultFile;
        int width; // 0: nothing drawn
    } cases[] = {
        {kReferenceSheetPicture, "Main:Portrait", "", 40},
        {kReferenceSheetPicture, "main:portrait", "", 40},
        {kReferenceSheetPicture, "MainPortrait", "", 0},
        {kReferenceSheetPicture, "MainPortrait", "crest.bmp", 3},
        {kReferenceSheetPicture, "Main:File", "", 0},
        {kReferenceFileName, "crest.bmp", "", 3},
        {kReferenceFileName, "missing.bmp", "", 0},
        {kReferenceFileName, "missing.bmp", "crest.bmp", 3},
        {kReferenceFileName, stray, "", 0},
        {kReferenceFileName, "../outside/stray.bmp", "", 0},
        {kReferenceExpression, "'crest.bmp'", "", 3},
        {kReferenceExpression, "1+2", "", 0},
        {kReferenceExpression, "1+", "", 0},
        {kReferenceFieldName, "Main:File", "", 3},
        {kReferenceFieldName, "Main:Portrait", "", 0},
        {kReferenceFieldName, "Main:Nothing", "crest.bmp", 3},
        {7, "crest.bmp", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.text << " / " << c.defaultFile);
        const ReferencedPicture found = resolve(c.kind, c.text, c.defaultFile);
        EXPECT_EQ(found.drawn, c.width != 0);
        EXPECT_EQ(found.picture.width, c.width);
    }
}

TEST_F(PictureReferenceTest, ABlankSheetShowsNoSheetPictureAndNoFrame) {
    setBlankCharsheetFlag(1);
    const ReferencedPicture found = resolve(kReferenceSheetPicture, "Main:Portrait");
    // Drawn is true although there is no picture: the reference counts as handled, which keeps the
    // frame from appearing in its place.
    EXPECT_TRUE(found.drawn);
    EXPECT_FALSE(found.picture.hasPicture());
    EXPECT_EQ(resolve(kReferenceFileName, "crest.bmp").picture.width, 3)
        << "files still print on a blank sheet";
}

} // namespace
