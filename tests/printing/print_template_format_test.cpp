/*
 * Checks the print template format from both sides. Templates built in memory are encoded, decoded
 * and encoded again, while streams put together code by code stand for older, odd and damaged
 * files that the writer would not produce. A MessageRecorder collects what the reader reports, so
 * a test can ask for silence on good input and for a single message on bad input. The last tests
 * go through real files, where stream position, size limit and replacement of an old file come in.
 */
#include "core/damaged_file.h"
#include "core/safe_replace.h"
#include "printing/print_codes.h"
#include "printing/print_template_reader.h"
#include "printing/print_template_writer.h"
#include "printing/template_pages.h"
#include "tests/printing/prt_bytes.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using testing::ElementsAre;

namespace {

// The corners are chosen to strain the number format: y1 is negative and y2 is the largest signed
// 16-bit value. For x = 100 the object runs from (100, -100) to (1540, 32767).
std::unique_ptr<PrintTemplateObject> makeObject(int16_t type, int x) {
    auto object = std::make_unique<PrintTemplateObject>();
    object->type = type;
    object->x1 = x;
    object->y1 = -x;
    object->x2 = x + 1440;
    object->y2 = 32767;
    object->attributes.flags = kAttributeFramed | kAttributeRuled;
    setCells(object->attributes, 3, 2);
    object->attributes.penWidthTwips = 15;
    object->attributes.lineColor = 0x123456;
    object->attributes.fillColor = 0xFFFFFF;
    return object;
}

// A template with one object of every kind the designer makes, on pages of
// every type, and every optional field set.
std::unique_ptr<PrintTemplate> everyKindOfTemplate() {
    auto made = newPrintTemplate();
    made->gameSystem = "Emberfall";
    made->sheetType = "Character";
    // Above 32767, so a reader that took the level for a signed 16-bit number would give -25536
    // instead.
    made->level = 40000;
    made->description = "Character record";
    made->includeFile = "macros.inc";
    made->flags |= kTemplateInhibitDetails | kTemplateLandscape;
    made->formWidth = 5760;
    made->formHeight = 4320;
    made->promptForMargins = 1;
    made->customColours[3] = 0x00FF00;
    made->textBoxCounter = 7;
    // One tab stop is negative, so the sign of a position has to survive the trip as well.
    made->defaultTextStyle.tabStops = {{720, kTabLeft}, {-360, kTabDecimal}};

    PrintTemplatePage& first = made->pages[0];
    first.setName("Front");
    first.setBackgroundPageName("Frame");
    // These seven take places 0 to 6 on the page. The text box pushed next is object 7 and the
    // text after it object 8, the indices by which the round-trip test finds them, so adding a
    // type here shifts both.
    for (int16_t type : {kObjectRectangle, kObjectEllipse, kObjectLine, kObjectHorizontalLine,
                         kObjectVerticalLine, kObjectNone, kObjectFlowText})
        first.editObjects().push_back(makeObject(type, type * 100));
    auto box = makeObject(kObjectTextBox, 50);
    PrintObjectExtras& boxExtras = box->editExtras();
    TextStyle& style = boxExtras.textStyle;
    boxExtras.text = "@name\r\n@skills";
    setFaceName(style, "Liberation Serif");
    style.size = 200;
    style.styleBits = kStyleBold | kStyleItalic;
    style.paragraphFlags = kParagraphWrapTabs;
    style.firstIndent = 200;
    style.leftIndent = 400;
    style.angle = 900;
    style.columns = 2;
    style.columnSpacing = 288;
    style.justification = kJustifyFull;
    style.tabStops = {{1440, kTabRight}};
    boxExtras.textBoxId = 5;
    boxExtras.nextBoxId = 6;
    boxExtras.secondLinkId = 9;
    boxExtras.continuationTag = "skills";
    first.editObjects().push_back(std::move(box));
    auto text = makeObject(kObjectText, 60);
    text->editExtras().text = "";
    text->textFlags = kTextContinuationBox;
    first.editObjects().push_back(std::move(text));

    PrintTemplatePage second;
    second.type = kPageContinuation;
    second.setName("More");
    second.setExpression("@level > 2");
    auto metafile = makeObject(kObjectMetafile, 1);
    PrintObjectExtras& metafileExtras = metafile->editExtras();
    metafileExtras.mappingMode = 8;
    metafileExtras.xExtent = 1000;
    metafileExtras.yExtent = 500;
    metafileExtras.metafileBits = {1, 0, 9, 0, 0, 3};
    second.editObjects().push_back(std::move(metafile));
    auto bitmap = makeObject(kObjectBitmap, 2);
    PrintObjectExtras& bitmapExtras = bitmap->editExtras();
    bitmapExtras.picture.type = kPicturePng;
    bitmapExtras.picture.width = 2;
    bitmapExtras.picture.height = 3;
    bitmapExtras.picture.bitsPerPixel = 24;
    // The bytes hold a zero and 0xFF, so the picture only comes back whole if its length is taken
    // from a count and not from a terminator.
    bitmapExtras.picture.bytes = {0x89, 'P', 'N', 'G', 0, 0xFF};
    second.editObjects().push_back(std::move(bitmap));
    auto reference = makeObject(kObjectPictureReference, 3);
    PrintObjectExtras& referenceExtras = reference->editExtras();
    referenceExtras.referenceKind = 2;
    referenceExtras.text = "portrait";
    referenceExtras.defaultFileName = "nobody.bmp";
    second.editObjects().push_back(std::move(reference));
    auto round = makeObject(kObjectRoundRectangle, 4);
    round->cornerWidth = 144;
    round->cornerHeight = 72;
    second.editObjects().push_back(std::move(round));
    auto polygon = makeObject(kObjectPolygon, 5);
    // Sides and rotation are set together. A polygon that ends after its sides is refused as
    // damaged, as one of the cases further down shows.
    polygon->sides = 6;
    polygon->rotation = 30;
    second.editObjects().push_back(std::move(polygon));
    made->pages.push_back(std::move(second));

    PrintTemplatePage background;
    background.type = kPageBackground;
    background.setName("Frame");
    made->pages.push_back(std::move(background));
    return made;
}

TEST(PrintTemplateFormat, WrittenTemplateReadsBackTheSameByteForByte) {
    MessageRecorder messages;
    auto written = everyKindOfTemplate();
    std::string bytes = encodePrintTemplate(*written);
    auto read = decodePrintTemplate(bytes, "every.prt");
    ASSERT_TRUE(read);
    EXPECT_TRUE(messages.texts().empty());
    // Equal bytes prove that nothing is lost between two encodings, but not that a field was
    // written in the first place: one that both writer and reader left out would pass. The checks
    // below compare single fields with the values set above for that reason.
    EXPECT_EQ(bytes, encodePrintTemplate(*read));

    EXPECT_EQ(40000, read->level);
    EXPECT_EQ("Character record", read->description);
    EXPECT_EQ(kTemplateInhibitDetails | kTemplateLandscape, read->flags);
    EXPECT_EQ(0x00FF00u, read->customColours[3]);
    // Only entry 3 was changed, so the last one checked still has the white it got from
    // newPrintTemplate.
    EXPECT_EQ(0xFFFFFFu, read->customColours[15]);
    ASSERT_EQ(3u, read->pages.size());
    const PrintTemplateObject& box = *read->pages[0].objects()[7];
    EXPECT_EQ(kObjectTextBox, box.type);
    EXPECT_EQ(-50, box.y1);
    EXPECT_EQ(3, cellsAcross(box.attributes));
    EXPECT_EQ(2, cellsDown(box.attributes));
    EXPECT_STREQ("Liberation Serif", box.extras().textStyle.faceName);
    ASSERT_EQ(1u, box.extras().textStyle.tabStops.size());
    EXPECT_EQ(kTabRight, box.extras().textStyle.tabStops[0].kind);
    EXPECT_EQ(200, box.extras().textStyle.firstIndent);
    EXPECT_EQ(400, box.extras().textStyle.leftIndent);
    EXPECT_EQ("skills", box.extras().continuationTag);
    EXPECT_EQ(9, box.extras().secondLinkId);
    EXPECT_EQ(std::optional<std::string>(""), read->pages[0].objects()[8]->extras().text);
    EXPECT_TRUE(read->pages[0].objects()[8]->textFlags & kTextContinuationBox);
    EXPECT_THAT(read->pages[1].objects()[1]->extras().picture.bytes,
                ElementsAre(0x89, 'P', 'N', 'G', 0, 0xFF));
    EXPECT_EQ("@level > 2", read->pages[1].expression());
    EXPECT_EQ(0u, read->currentPage);
}

TEST(PrintTemplateFormat, OlderAndOddFilesReadAsTheirCodesSay) {
    MessageRecorder messages;
    PrtBytes file;
    // A first indent of -360 with no left indent comes back as a left indent of 360 and a first
    // indent of 0. Compare the round-trip test, where 200 and 400 are kept as they stand.
    file.code(kCodeDefaultStyle).code(kCodeFirstIndent).code(-360);
    file.code(kCodeCustomColours).code(20);
    // All twenty numbers have to be consumed even though entry 15 is the highest one checked. If
    // the reader stopped early, it would take the next number for a code and miss the page count
    // behind it.
    for (uint32_t i = 0; i < 20; ++i)
        file.longWord(i);
    file.code(kCodePageCount).code(2).code(kCodePageIndex).code(0).code(kCodeObjectCount).code(0);
    // An attributes block followed straight by the text code hands it back to
    // the object.
    file.code(kCodePageIndex).code(1).code(kCodeObjectCount).code(1).object(kObjectText);
    file.code(kCodeObjectAttributes).code(kCodeFilled).code(kCodeObjectText).string("hello");
    file.code(kCodeEndOfObject).code(kCodeEndOfFile);

    auto read = decodePrintTemplate(file.bytes(), "old.prt");
    ASSERT_TRUE(read);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(360, read->defaultTextStyle.leftIndent);
    EXPECT_EQ(0, read->defaultTextStyle.firstIndent);
    EXPECT_EQ(kDefaultTabTwips, read->defaultTextStyle.defaultTab);
    EXPECT_EQ(15u, read->customColours[15]);
    // Neither page has a name code, so each is named by its index plus one.
    EXPECT_EQ("Page 1", read->pages[0].name());
    EXPECT_EQ("Page 2", read->pages[1].name());
    const PrintTemplateObject& text = *read->pages[1].objects()[0];
    EXPECT_EQ(kAttributeFilled, text.attributes.flags);
    EXPECT_EQ("hello", text.extras().text);
}

TEST(PrintTemplateFormat, APageReadWithoutANameKeepsItsDefaultNameWhenMovedAndWritesIt) {
    MessageRecorder messages;
    PrtBytes file;
    file.code(kCodePageCount).code(3).code(kCodePageIndex).code(0);
    // The object on the middle page marks it: after the swap and a second reading, the counts show
    // that contents and names travelled together.
    file.code(kCodePageIndex).code(1).code(kCodeObjectCount).code(1).object(kObjectLine);
    file.code(kCodeEndOfObject);
    file.code(kCodePageIndex).code(2).code(kCodePageName).string("Notes");
    auto read = decodePrintTemplate(file.code(kCodeEndOfFile).bytes(), "unnamed.prt");
    ASSERT_TRUE(read);
    // The unnamed page moves from index 0 to index 2. Its default name has to stay Page 1; a name
    // worked out from the present place would now be Page 3.
    swapTemplatePages(*read, 0, 2);
    // The capitals show that isNamed compares without regard to case.
    EXPECT_TRUE(read->pages[2].isNamed("PAGE 1"));
    EXPECT_FALSE(read->pages[0].isNamed("Page 1"));

    // The second reading proves that the default name was really written. Left out, it would be
    // made anew from the index, and the last page would read as Page 3.
    auto again = decodePrintTemplate(encodePrintTemplate(*read), "moved.prt");
    ASSERT_TRUE(again);
    std::vector<std::string> names;
    for (const PrintTemplatePage& page : again->pages)
        names.push_back(page.name().value_or("") + ":" + std::to_string(page.objects().size()));
    EXPECT_THAT(names, ElementsAre("Notes:0", "Page 2:1", "Page 1:0"));
    again->pages[1].setName(std::nullopt);
    EXPECT_FALSE(again->pages[1].hasName());
    EXPECT_TRUE(messages.texts().empty());
}

TEST(PrintTemplateFormat, AStyleCodeThatSetsNothingGivesTheDefaultTabsAlsoAfterAnEdit) {
    MessageRecorder messages;
    PrtBytes file;
    file.code(kCodePageCount).code(1).code(kCodePageIndex).code(0).code(kCodeObjectCount).code(3);
    // A style code with nothing after it still counts as a style and brings the default tab
    // distance with it. That has to be remembered for this object, whose extras are first asked
    // for by the edit below.
    file.object(kObjectText).code(kCodeObjectStyle).code(kCodeEndOfObject);
    file.object(kObjectText).code(kCodeObjectStyle).code(kCodeObjectText).string("hello");
    file.code(kCodeEndOfObject).object(kObjectText).code(kCodeEndOfObject).code(kCodeEndOfFile);
    auto read = decodePrintTemplate(file.bytes(), "plain.prt");
    ASSERT_TRUE(read);
    EXPECT_TRUE(messages.texts().empty());
    auto& objects = read->pages[0].objects();
    objects[0]->editExtras().text = "edited";
    // The first is edited after reading, the second makes its extras while
    // reading, the third has no style code.
    const int16_t defaultTabs[] = {kDefaultTabTwips, kDefaultTabTwips, 0};
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(defaultTabs[i], objects[i]->extras().textStyle.defaultTab) << i;
}

TEST(PrintTemplateFormat, AnObjectListCutShortKeepsTheObjectsBegun) {
    MessageRecorder messages;
    PrtBytes file;
    // The file promises two pages and three objects but ends inside the second object. The reader
    // keeps the finished rectangle and the ellipse just begun, and drops the page that never came,
    // so one page with two objects is left.
    file.code(kCodePageCount).code(2).code(kCodePageIndex).code(0).code(kCodeObjectCount).code(3);
    file.object(kObjectRectangle)
        .code(kCodeEndOfObject)
        .object(kObjectEllipse)
        .code(kCodeEndOfFile);
    auto read = decodePrintTemplate(file.bytes(), "cut.prt");
    ASSERT_TRUE(read);
    EXPECT_THAT(messages.texts(), ElementsAre("Found truncated item list"));
    ASSERT_EQ(1u, read->pages.size());
    ASSERT_EQ(2u, read->pages[0].objects().size());
    EXPECT_EQ(kObjectEllipse, read->pages[0].objects()[1]->type);
}

TEST(PrintTemplateFormat, DamagedFilesGetOneMessageAndNoTemplate) {
    // The builder comes in by value and the return type is deduced as a value too, so each case
    // extends its own copy and no reference to the parameter outlives the call.
    auto withPage = [](PrtBytes file) {
        return file.code(kCodePageCount).code(1).code(kCodePageIndex).code(0);
    };
    // The number in a pcode message is that of the code whose reading failed: a level code with no
    // value behind it gives 49. Several cases give counts that can't be right, such as a length of
    // -1, 30000 pages or 0xFFFFFFF0 picture bytes, and each must end in a message. Others put a
    // code on an object of the wrong type, such as a corner width on an ellipse.
    const std::pair<std::string, std::string> cases[] = {
        {PrtBytes().code(kCodeVersion).code(4).bytes(), "Bad version (4) on file bad.prt"},
        {PrtBytes().code(kCodeProgramVersion).code(79).bytes(),
         "This version of the application (78) cannot read this print template (79)"},
        {PrintCodeWriter().word(kCodeMagic).longWord(0x12345678).data(),
         "File bad.prt not print template"},
        {PrtBytes().code(kCodeObjectType).bytes(), "Unrecognized pcode (7) in file bad.prt"},
        {PrtBytes().code(kCodeLevel).bytes(), "Error reading print template bad.prt (pcode 49)"},
        {PrtBytes().bytes(), "Error reading print template bad.prt (pcode 2)"},
        {PrtBytes().code(kCodeSheetType).string(std::string(24, 'x')).bytes(),
         "Error reading print template bad.prt (pcode 51)"},
        {PrtBytes().code(kCodeDescription).code(-1).bytes(),
         "Error reading print template bad.prt (pcode 50)"},
        {PrtBytes().code(kCodePageCount).code(30000).code(kCodeEndOfFile).bytes(),
         "Error reading print template bad.prt (pcode 42)"},
        {PrtBytes()
             .code(kCodePageCount)
             .code(2)
             .code(kCodeSheetType)
             .string("Hero")
             .code(kCodeEndOfFile)
             .bytes(),
         "Error reading print template bad.prt (pcode 27)"},
        {PrtBytes().code(kCodePageIndex).code(1).bytes(),
         "Error reading print template bad.prt (pcode 43)"},
        {withPage(PrtBytes()).code(kCodeObjectCount).code(1001).bytes(),
         "Can't allocate object list"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectRectangle)
             .code(kCodePageName)
             .bytes(),
         "Missing end of object"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectRectangle)
             .code(kCodeObjectStyle)
             .bytes(),
         "non-text object has text attributes"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectLine)
             .code(kCodeObjectText)
             .bytes(),
         "non-text object has string"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectEllipse)
             .code(kCodeCornerWidth)
             .bytes(),
         "Non round box has corner width"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectBitmap)
             .code(kCodePictureBytes)
             .longWord(0xFFFFFFF0)
             .bytes(),
         "Error reading print template bad.prt (pcode 70)"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectMetafile)
             .code(kCodeMetafileBits)
             .longWord(1000)
             .bytes(),
         "Error reading metafile bits"},
        {withPage(PrtBytes())
             .code(kCodeObjectCount)
             .code(1)
             .object(kObjectPolygon)
             .code(kCodeSides)
             .code(5)
             .code(kCodeEndOfObject)
             .bytes(),
         "Error reading print template bad.prt (pcode 3)"},
        {withPage(PrtBytes()).code(kCodeObjectCount).code(1).code(kCodeObjectType).code(15).bytes(),
         "Error reading print template bad.prt (pcode 7)"},
        {PrtBytes().code(kCodeDefaultStyle).code(kCodeTabCount).code(32000).bytes(),
         "Error reading print template bad.prt (pcode 18)"},
        {PrtBytes()
             .code(kCodeDefaultStyle)
             .code(kCodeTabCount)
             .code(1)
             .code(kCodeFontSize)
             .code(0)
             .bytes(),
         "Bad pcode found in tab list."},
    };
    for (const auto& [bytes, message] : cases) {
        // A new recorder for each case, because the check below wants exactly one message and must
        // not see those of earlier cases.
        MessageRecorder messages;
        EXPECT_FALSE(decodePrintTemplate(bytes, "bad.prt")) << message;
        // A file that is no template, or a newer one, is not damaged.
        const bool damaged = !message.starts_with("Bad version") &&
                             !message.starts_with("This version") &&
                             !message.starts_with("File bad.prt not");
        // Damage is reported in the wording of damagedFileMessage, with the reader's own message
        // inside and a caption. The other three refusals show their bare message and no caption.
        EXPECT_THAT(messages.texts(),
                    ElementsAre(damaged ? damagedFileMessage("bad.prt", message) : message));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, damaged ? "Damaged File" : "") << message;
    }
}

// Every cut of a good file is read or refused with one message.
TEST(PrintTemplateFormat, EveryCutOfAGoodFileEndsWithOneMessage) {
    std::string bytes = encodePrintTemplate(*everyKindOfTemplate());
    // Runs from the empty input up to one byte short of the whole. The full length is left out
    // because a complete file gives no message. The result is ignored, as a cut may either leave a
    // usable template or be refused; only the single message is required.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        MessageRecorder messages;
        decodePrintTemplate(std::string_view(bytes).substr(0, length), "cut.prt");
        EXPECT_EQ(1u, messages.texts().size()) << length;
    }
}

TEST(PrintTemplateFormat, TemplatesAboveTheBoundsAreRefusedWithOneMessage) {
    // As many full pages as the limit on objects in a whole template allows. That number must load
    // in silence, and one page more must be refused, so the two blocks test both sides of the
    // limit.
    const int fullPages = static_cast<int>(kMaxTemplateObjects / kMaxPageObjects);
    {
        MessageRecorder messages;
        auto read = decodePrintTemplate(pagesOfRectangles(fullPages), "many.prt");
        ASSERT_TRUE(read);
        EXPECT_EQ(static_cast<std::size_t>(fullPages), read->pages.size());
        EXPECT_TRUE(messages.texts().empty());
    }
    {
        MessageRecorder messages;
        EXPECT_FALSE(decodePrintTemplate(pagesOfRectangles(fullPages + 1), "many.prt"));
        EXPECT_THAT(messages.texts(), ElementsAre("many.prt is too large for a print template."));
    }
    // A file above the bound is not read to its end.
    MessageRecorder messages;
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    const std::string rectangles = pagesOfRectangles(1);
    // The test uses <= so that the file ends up above the bound even when the blocks fit it
    // exactly. With a bound of 100 and blocks of 50, the writes start at 0, 50 and 100 and leave
    // 150 bytes.
    for (std::size_t written = 0; written <= kMaxPrintTemplateBytes; written += rectangles.size())
        std::fwrite(rectangles.data(), 1, rectangles.size(), file);
    // The stream is handed over standing at its end, without a rewind, so the reader has to find
    // the size and the start by itself.
    EXPECT_FALSE(readPrintTemplate(file, "huge.prt"));
    std::fclose(file);
    EXPECT_THAT(messages.texts(), ElementsAre("huge.prt is too large for a print template."));
}

TEST(PrintTemplateFormat, WritesAndReadsThroughAFile) {
    MessageRecorder messages;
    auto written = everyKindOfTemplate();
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    // Success is 0 here, whereas savePrintTemplateFile below reports it with 1. Don't carry a
    // check over from one to the other.
    EXPECT_EQ(0, writePrintTemplate(*written, file));
    auto read = readPrintTemplate(file, "every.prt");
    std::fclose(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(encodePrintTemplate(*written), encodePrintTemplate(*read));
}

TEST(PrintTemplateFormat, SavingReplacesTheFileAndNamesTheTemplateAfterIt) {
    MessageRecorder messages;
    auto saved = everyKindOfTemplate();
    // Set so that the check after saving has something to see: a save must clear the modified
    // mark, and the untitled one with it.
    saved->flags |= kTemplateModified;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vell-prt-save";
    std::filesystem::create_directories(folder);
    std::string path = (folder / "hero.prt").string();
    // The temporary stream is closed at the end of this statement, so the old file is complete on
    // disk before the save replaces it.
    std::ofstream(path) << "the old contents";
    const bool makeBackups = makeBackupsPreference();
    // Turned on so that the search for stray files below means something. With backups off,
    // finding none would prove nothing. The user's setting is put back after the save.
    setMakeBackupsPreference(true);
    ASSERT_EQ(1, savePrintTemplateFile(*saved, path));
    setMakeBackupsPreference(makeBackups);
    EXPECT_EQ("hero.prt", saved->name);
    EXPECT_EQ(path, saved->path);
    EXPECT_EQ(0u, saved->flags & (kTemplateModified | kTemplateUntitled));
    std::stringstream written;
    // Binary mode keeps line ends from being translated, so the comparison is byte for byte.
    written << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(encodePrintTemplate(*saved), written.str());
    // Nothing else is left beside it: templates get no backup, whatever the
    // preference says.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "hero.prt")
            ADD_FAILURE() << entry.path();
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
