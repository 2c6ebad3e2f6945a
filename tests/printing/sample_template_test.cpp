// The sample print template: made here with the program's writer (the
// designer comes later), kept in samples/ as sheet.prt, and laid out for
// the sample character.
//
// VELL_WRITE_SAMPLES=1 writes the file again after the template below
// changed.
#include "core/preferences.h"
#include "core/source_files.h"
#include "filters/filter_choice.h"
#include "filters/filter_variables.h"
#include "keywords/keyword_file_target.h"
#include "macros/macro_processor.h"
#include "printing/print_template_open.h"
#include "printing/print_template_writer.h"
#include "printing/sheet_page_services.h"
#include "printing/template_sheet_check.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/sheet_release.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int32_t kInch = 1440;

TextStyle textStyle(const char* face, int16_t size, uint16_t bits = 0,
                    int16_t justification = kJustifyLeft) {
    TextStyle style;
    setFaceName(style, face);
    style.size = size;
    style.styleBits = bits;
    style.pitchAndFamily = 18;
    style.justification = justification;
    style.defaultTab = kDefaultTabTwips;
    return style;
}

PrintTemplateObject& addObject(PrintTemplatePage& page, int16_t type, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2, uint32_t attributeFlags = 0) {
    auto object = std::make_unique<PrintTemplateObject>();
    object->type = type;
    object->x1 = x1;
    object->y1 = y1;
    object->x2 = x2;
    object->y2 = y2;
    object->attributes.flags = attributeFlags;
    object->attributes.penWidthTwips = 15;
    object->attributes.fillColor = 0xFFFFFF;
    object->editExtras().textStyle = textStyle("Liberation Serif", 220);
    page.editObjects().push_back(std::move(object));
    return *page.objects().back();
}

PrintTemplateObject& addTextBox(PrintTemplatePage& page, int32_t id, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2, const std::string& text) {
    PrintTemplateObject& box = addObject(page, kObjectTextBox, x1, y1, x2, y2);
    box.editExtras().text = text;
    box.editExtras().textBoxId = id;
    return box;
}

PrintTemplatePage& addPage(PrintTemplate& made, int16_t type, const char* name,
                           const char* background) {
    PrintTemplatePage& page = made.pages.emplace_back();
    page.type = type;
    page.setName(name);
    if (background)
        page.setBackgroundPageName(background);
    return page;
}

// The sample: a background page with the frame, the title and a footer
// that prints each page's number; the first page with the hero's name and
// player, the attributes with their total, the oath seal, and a skills
// list with its total that fills the rest of the page and flows on to as
// many "More Skills" pages as it needs; an optional gear page for a
// character who carries any. Text sits inside its frames, a sixth of an
// inch in from them.
std::unique_ptr<PrintTemplate> makeSampleTemplate() {
    auto made = std::make_unique<PrintTemplate>();
    made->gameSystem = "Emberfall";
    made->sheetType = "Character";
    made->level = 2;
    made->defaultTextStyle = textStyle("Liberation Serif", 220);
    made->defaultAttributes.flags = kAttributeFramed;
    made->defaultAttributes.penWidthTwips = 15;
    made->defaultAttributes.fillColor = 0xFFFFFF;
    made->customColours.fill(0xFFFFFF);
    // The ember red and the parchment gold of the sheet, offered again by
    // the designer's colour dialogs.
    constexpr uint32_t emberRed = 0x102080, parchmentGold = 0x96DCF0;
    made->customColours[0] = emberRed;
    made->customColours[1] = parchmentGold;
    made->description = "Emberfall character sheet";
    made->includeFile = "emberfall_print.inc";
    made->textBoxCounter = 9;

    // Half an inch in from the corner of the paper, 7.25 by 10 inches: the
    // page fits both A4 and Letter.
    constexpr int32_t left = 720, top = 720, right = 11160, bottom = 15120;
    constexpr int32_t inset = 240;
    PrintTemplatePage& frame = addPage(*made, kPageBackground, "Frame", nullptr);
    PrintTemplateObject& border =
        addObject(frame, kObjectRoundRectangle, left, top, right, bottom, kAttributeFramed);
    border.cornerWidth = 360;
    border.cornerHeight = 360;
    border.attributes.penWidthTwips = 30;
    PrintTemplateObject& title =
        addObject(frame, kObjectText, left + 360, top + 240, right - 360, top + 840);
    title.editExtras().text = "Emberfall Character Sheet";
    title.editExtras().textStyle = textStyle("Liberation Sans", 360, kStyleBold, kJustifyCentre);
    PrintTemplateObject& rule =
        addObject(frame, kObjectHorizontalLine, left + 360, top + 900, right - 360, top + 900);
    rule.attributes.penWidthTwips = 30;
    rule.attributes.lineColor = emberRed;
    PrintTemplateObject& footer =
        addTextBox(frame, 1, left + 360, bottom - 600, right - 360, bottom - 200, "$$footer()\n");
    footer.editExtras().textStyle = textStyle("Liberation Sans", 160, kStyleItalic, kJustifyRight);

    // A frame with an unframed text box inside it.
    auto framedTextBox = [&](PrintTemplatePage& page, int32_t id, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2,
                             const std::string& text) -> PrintTemplateObject& {
        addObject(page, kObjectRectangle, x1, y1, x2, y2, kAttributeFramed);
        return addTextBox(page, id, x1 + inset, y1 + inset, x2 - inset, y2 - inset, text);
    };

    const int32_t body = top + 1080;
    const int32_t inner = left + 360, outer = right - 360;
    const int32_t sealLeft = outer - 2 * kInch;
    PrintTemplatePage& first = addPage(*made, kPageNormal, "Character", "Frame");
    addTextBox(first, 2, inner, body, sealLeft - 360, body + 1800,
               "@bold\n%@Portrait.Name%\n@plain\nPlayer:\t%@Portrait.player%\n"
               "Homeland:\t%@Portrait.homeland%\nRivers:\t%@Portrait.rivers%\n"
               "Level:\t%@charsheetlevel%\n");
    PrintTemplateObject& seal =
        addObject(first, kObjectBitmap, sealLeft, body, outer, body + 2 * kInch, kAttributeFramed);
    const std::string sealBytes = readSampleFile("sworn.bmp");
    // The record keeps a BMP as its DIB, without the file header.
    seal.editExtras().picture.bytes.assign(sealBytes.begin() + 14, sealBytes.end());
    seal.editExtras().picture.type = kPictureBmp;
    readPictureInfo(seal.editExtras().picture);
    PrintTemplateObject& ribbon =
        addObject(first, kObjectEllipse, sealLeft, body + 2 * kInch + 120, outer,
                  body + 2 * kInch + 480, kAttributeFramed | kAttributeFilled);
    ribbon.attributes.lineColor = emberRed;
    ribbon.attributes.fillColor = parchmentGold;
    const int32_t attributesTop = body + 1920;
    // Room for the most attributes a sheet can have, six.
    const int32_t attributesBottom = attributesTop + 2640;
    framedTextBox(first, 3, inner, attributesTop, sealLeft - 360, attributesBottom,
                  "$$heading(Attributes)\n@foreach(Attributes)\n%@name%\t%@level%\t%@cost% points\n"
                  "@endforeach\nTotal\t\t%attrPoints% points\n");
    // The skills fill the rest of the page; what does not fit flows on.
    const int32_t skillsTop = attributesBottom + 240;
    PrintTemplateObject& skills =
        framedTextBox(first, 4, inner, skillsTop, outer, bottom - 720,
                      "$$heading(Skills)\n@foreach(Skills)\n%@name%, rank %@level%, cost %@cost%\n"
                      "@endforeach\nTotal cost: %skillPoints%\n");
    skills.editExtras().continuationTag = "skills";

    PrintTemplatePage& more = addPage(*made, kPageContinuation, "More Skills", "Frame");
    PrintTemplateObject& rest = framedTextBox(more, 5, inner, body, outer, bottom - 720, "");
    rest.editExtras().continuationTag = "skills";
    rest.textFlags = kTextContinuationBox;

    PrintTemplatePage& gear = addPage(*made, kPageOptional, "Gear", "Frame");
    gear.setExpression("gearCost > 0");
    framedTextBox(gear, 6, inner, body, sealLeft - 360, body + 3 * kInch,
                  "$$heading(Gear)\n@foreach(Gear)\n%@name%\t%@cost% coins\n@endforeach\n"
                  "Total\t%gearCost% coins\n");
    PrintTemplateObject& ford =
        addObject(gear, kObjectPictureReference, sealLeft, body, outer, body + 2 * kInch);
    ford.editExtras().referenceKind = kReferenceFileName;
    ford.editExtras().text = "Pictures\\ford.jpg";
    return made;
}

// Device units are twips; a line is a sixth of an inch, a character a
// twelfth, whatever the font.
class FixedWidthDevice : public TextBlockDevice {
  public:
    int pixelsPerInchX() const override { return kInch; }
    int pixelsPerInchY() const override { return kInch; }
    void selectFont(const TextStyle&) override {}
    int fontHeight() override { return kInch / 6; }
    int textWidth(std::string_view text) override {
        return kInch / 12 * static_cast<int>(text.size());
    }
    void setTextColor(uint32_t) override {}
    void drawText(int, int, std::string_view) override {}
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawLine(int, int, int, int, int) override {}
};

class SampleTemplateTest : public testing::Test {
  protected:
    void SetUp() override {
        gameSystemList.clear();
        previousSource = shellDirectories().source;
        shellDirectories().source = VELL_SAMPLES_DIR;
        input = MemoryFileTarget(readSampleFile("tamsin.chr"));
        sheet.title = "tamsin.chr";
        sheet.path = std::string(VELL_SAMPLES_DIR) + "/tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        messages.clear();
    }

    void TearDown() override {
        freeMacroProcessor(macros);
        freeCharacterSheetData(sheet);
        shellDirectories().source = previousSource;
        gameSystemList.clear();
    }

    // The text each output page shows, its boxes one after the other.
    std::vector<std::string> pageTexts(const PrintCopy& copy) {
        std::vector<std::string> texts;
        for (const OutputPage& page : copy.pages) {
            std::string text;
            for (const PageObject& object : page.objects)
                if (object.flow)
                    text += std::string(copy.flowedText(*object.flow)) + "|";
            texts.push_back(text);
        }
        return texts;
    }

    MessageRecorder messages;
    MemoryFileTarget input{""};
    CharacterSheet sheet;
    MacroProcessor macros;
    std::string previousSource;
};

TEST_F(SampleTemplateTest, TheSampleFileIsWhatTheGeneratorWrites) {
    const std::string written = encodePrintTemplate(*makeSampleTemplate());
    if (std::getenv("VELL_WRITE_SAMPLES"))
        std::ofstream(std::string(VELL_SAMPLES_DIR) + "/sheet.prt", std::ios::binary) << written;
    EXPECT_TRUE(written == readSampleFile("sheet.prt"))
        << "samples/sheet.prt differs: run with VELL_WRITE_SAMPLES=1";
}

TEST_F(SampleTemplateTest, TheSampleCharacterPrintsThroughItsTemplate) {
    std::string documentName;
    std::unique_ptr<PrintTemplate> opened =
        openPrintTemplateForSheet(sheet, nullptr, &documentName);
    ASSERT_TRUE(opened) << testing::PrintToString(messages.texts());
    EXPECT_EQ("sheet.prt", documentName);
    EXPECT_EQ(1, checkTemplateForSheet(sheet, *opened));
    loadTemplateInclude(*opened, macros);
    prepareTemplateForDevice(*opened, kInch, kInch);
    FixedWidthDevice device;
    std::unique_ptr<PrintCopy> copy = makePrintCopy(*opened, sheet, macros, device);
    ASSERT_TRUE(copy) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());

    // Her skills fill the first page with room to spare; the gear page
    // follows because she spent coins.
    ASSERT_EQ(2u, copy->pages.size()) << testing::PrintToString(pageTexts(*copy));
    EXPECT_EQ("Character", *copy->pages[0].templatePage->name());
    EXPECT_EQ("Gear", *copy->pages[1].templatePage->name());
    const std::vector<std::string> texts = pageTexts(*copy);
    EXPECT_THAT(texts[0], HasSubstr("Tamsin Reedwater\n@plain\nPlayer:\tMara Voss"));
    EXPECT_THAT(texts[0], HasSubstr("Might\t12\t20 points"));
    EXPECT_THAT(texts[0], HasSubstr("Total\t\t30 points"));
    EXPECT_THAT(texts[0], HasSubstr("Swordplay, rank 2"));
    EXPECT_THAT(texts[0], HasSubstr("Juggling, rank 1"));
    EXPECT_THAT(texts[0], HasSubstr("Total cost: "));
    EXPECT_THAT(texts[1], HasSubstr("Lantern\t3 coins"));
    EXPECT_THAT(texts[1], HasSubstr("Total\t4 coins"));
    // The gear page shows the ford from the pictures folder.
    ASSERT_EQ(1u, copy->pictures.size());
    const ReferencedPicture& ford = copy->pictures.begin()->second;
    EXPECT_TRUE(ford.drawn);
    EXPECT_EQ(kPictureJpeg, ford.picture.type);
    EXPECT_EQ(96, ford.picture.width);
    // The footer of the background page counts the output pages.
    for (std::size_t page = 0; page < texts.size(); ++page)
        EXPECT_THAT(texts[page], HasSubstr("tamsin.chr, page " + std::to_string(page + 1)));
    // The include file's heading macro made the headings bold.
    EXPECT_THAT(texts[0], HasSubstr("@bold\nSkills\n@plain"));
}

TEST_F(SampleTemplateTest, AFailedPageExpressionLeavesThatPageOutAfterOneMessage) {
    std::unique_ptr<PrintTemplate> made = makeSampleTemplate();
    made->pages.back().setExpression("gearCost >");
    loadTemplateInclude(*made, macros);
    prepareTemplateForDevice(*made, kInch, kInch);
    FixedWidthDevice device;
    std::unique_ptr<PrintCopy> copy = makePrintCopy(*made, sheet, macros, device);
    ASSERT_TRUE(copy) << testing::PrintToString(messages.texts());
    EXPECT_EQ(1u, copy->pages.size());
    ASSERT_EQ(1u, messages.texts().size());
    EXPECT_THAT(messages.texts()[0], HasSubstr("Error parsing optional page expression"));
}

TEST_F(SampleTemplateTest, AMissingTemplateOrIncludeFileIsReported) {
    const std::string missing = "missing.prt";
    EXPECT_FALSE(openPrintTemplateForSheet(sheet, &missing, nullptr));
    std::unique_ptr<PrintTemplate> made = makeSampleTemplate();
    made->includeFile = "missing.inc";
    loadTemplateInclude(*made, macros);
    ASSERT_EQ(2u, messages.texts().size());
    EXPECT_EQ("Can't open print template missing.prt", messages.texts()[0]);
    EXPECT_EQ("Cannot open include file missing.inc", messages.texts()[1]);
}

// Without a name the template is chosen as a filter is: asked for each time
// with AskForFilters (proposing the sheet's own), else the sheet's own, which
// Set Copy/Print Filters names first when the sheet has none.
TEST_F(SampleTemplateTest, WithoutANameTheTemplateIsChosenOrTheSheetsOwn) {
    struct Asked {
        int askForFilter = 0;
        int getFilters = 0;
        FilterUse use = FilterUse::copy;
        std::string proposal;
    } asked;
    std::optional<std::string> answer;
    FilterChooser chooser;
    chooser.askForFilter = [&](CharacterSheet&, const std::string& proposal,
                               const FilterRequest& request) {
        ++asked.askForFilter;
        asked.use = request.use;
        asked.proposal = proposal;
        return answer;
    };
    chooser.getFilters = [&](CharacterSheet& chosenFor) {
        ++asked.getFilters;
        if (answer)
            chosenFor.printTemplateFile = *answer;
        return answer.has_value();
    };
    FilterChooserHost host(chooser);
    const bool askForFilters = preferences().askForFilters;
    const std::string own = sheet.printTemplateFile;
    const struct {
        bool ask;
        const char* sheetsOwn;
        std::optional<std::string> answer;
        int askForFilter;
        int getFilters;
        bool opened;
    } cases[] = {
        {true, "sheet.prt", "sheet.prt", 1, 0, true},
        {true, "sheet.prt", std::nullopt, 1, 0, false},
        {false, "sheet.prt", std::nullopt, 0, 0, true},
        {false, "", "sheet.prt", 0, 1, true},
        {false, "", std::nullopt, 0, 1, false},
    };
    for (const auto& c : cases) {
        asked = {};
        answer = c.answer;
        preferences().askForFilters = c.ask;
        sheet.printTemplateFile = c.sheetsOwn;
        std::string documentName;
        const bool opened = openPrintTemplateForSheet(sheet, nullptr, &documentName) != nullptr;
        const std::string label = std::string(c.ask ? "asked, " : "") + "own '" + c.sheetsOwn +
                                  "', " + (c.answer ? "chosen" : "cancelled");
        EXPECT_EQ(opened, c.opened) << label;
        EXPECT_EQ(asked.askForFilter, c.askForFilter) << label;
        EXPECT_EQ(asked.getFilters, c.getFilters) << label;
        if (c.askForFilter) {
            EXPECT_EQ(asked.use, FilterUse::printTemplate) << label;
            EXPECT_EQ(asked.proposal, c.sheetsOwn) << label;
        }
        if (opened) {
            EXPECT_EQ(documentName, "sheet.prt") << label;
        }
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    sheet.printTemplateFile = own;
    preferences().askForFilters = askForFilters;
}

} // namespace
