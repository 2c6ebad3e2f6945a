/*
 * Checks how a print template becomes the list of pages to print. TemplateBuilder makes the pages
 * and boxes, and buildPageList asks FakeServices for page conditions, box texts and how much text
 * fits, so the results follow from simple line counts. Text that a box can't hold goes to a linked
 * box on the page or to a continuation page with the same tag. The tests compare the page names,
 * the text pieces and the reported messages. The last test covers the step that turns twips into
 * device points.
 */
#include "printing/page_list.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

// A box holds one line per 100 twips of its height; lines end with "\n".
class FakeServices : public PageListServices {
  public:
    // The expression text picks the answer: "bad" is an error, "true" is true, and all else is
    // false.
    PageCondition evaluatePageExpression(const std::string& expression,
                                         std::string& error) override {
        if (expression == "bad") {
            error = "unknown variable";
            return PageCondition::kError;
        }
        return expression == "true" ? PageCondition::kTrue : PageCondition::kFalse;
    }
    std::optional<std::string> filterTextBox(const PrintTemplateObject& textBox,
                                             int pageNumber) override {
        // Notes every request, so a test can tell which boxes were filtered and for which page.
        pageNumbers.push_back(pageNumber);
        // The text "nothing" stands for a filter without a result, which differs from a box
        // without text: that one gives an empty string.
        if (textBox.extras().text == "nothing")
            return std::nullopt;
        return textBox.extras().text.value_or("");
    }
    TextFit measureText(const PrintTemplateObject& box, std::string_view text,
                        const TextStyle& style, bool) override {
        TextFit fit;
        fit.continuationStyle = style;
        fit.continuationStyle.styleBits = kStyleBold; // the style where it stopped
        for (int line = 0; line < (box.y2 - box.y1) / 100 && fit.consumed < text.size(); ++line) {
            std::size_t end = text.find('\n', fit.consumed);
            fit.consumed = end == std::string_view::npos ? text.size() : end + 1;
        }
        return fit;
    }
    std::vector<int> pageNumbers;
};

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

class TemplateBuilder {
  public:
    // Adding a page may move the earlier ones, so the tests finish with one page reference before
    // they ask for the next. References to objects are kept longer, as a page holds its objects
    // through pointers.
    PrintTemplatePage& page(const std::string& name, int16_t type = kPageNormal,
                            std::optional<std::string> expression = std::nullopt) {
        PrintTemplatePage& added = made.pages.emplace_back();
        added.setName(name);
        added.type = type;
        added.setExpression(std::move(expression));
        return added;
    }
    static PrintTemplateObject& shape(PrintTemplatePage& page) {
        auto object = std::make_unique<PrintTemplateObject>();
        page.editObjects().push_back(std::move(object));
        return *page.objects().back();
    }
    // A text box lines high.
    static PrintTemplateObject& box(PrintTemplatePage& page, int lines, std::string text = {},
                                    std::optional<std::string> tag = std::nullopt) {
        PrintTemplateObject& added = shape(page);
        added.type = kObjectTextBox;
        // The height is set in the 100 twips per line that FakeServices::measureText counts, with
        // y1 left as it is.
        added.y2 = lines * 100;
        added.editExtras().text = std::move(text);
        added.editExtras().continuationTag = std::move(tag);
        return added;
    }
    static PrintTemplateObject& continuationBox(PrintTemplatePage& page, int lines,
                                                const std::string& tag) {
        PrintTemplateObject& added = box(page, lines, {}, tag);
        // The flag marks a box that is filled with text left over from another box and has none of
        // its own.
        added.textFlags = kTextContinuationBox;
        return added;
    }
    PrintTemplate made;
};

std::vector<std::string> pageNames(const PrintCopy& copy) {
    std::vector<std::string> names;
    // Takes the name without a check, which holds here because TemplateBuilder::page names every
    // page.
    for (const OutputPage& page : copy.pages)
        names.push_back(*page.templatePage->name());
    return names;
}

// Every text box's shown text, page by page, in drawing order.
std::string allFlowedText(const PrintCopy& copy) {
    std::string text;
    for (const OutputPage& page : copy.pages)
        for (const PageObject& object : page.objects)
            if (object.flow)
                text += copy.flowedText(*object.flow);
    return text;
}

TEST(PageList, TextFlowsOntoAContinuationPageAsOftenAsItNeeds) {
    MessageRecorder messages;
    TemplateBuilder builder;
    // Main holds 5 of the 50 lines. The other 45 need 20, 20 and 5 on three copies of More. The
    // tags "skills" and "SKILLS" match whatever their case.
    std::string text = numberedLines(50);
    PrintTemplatePage& main = builder.page("Main");
    TemplateBuilder::box(main, 5, text, "skills");
    PrintTemplatePage& more = builder.page("More", kPageContinuation);
    TemplateBuilder::shape(more);
    TemplateBuilder::continuationBox(more, 20, "SKILLS");
    FakeServices services;

    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_THAT(pageNames(*copy), ElementsAre("Main", "More", "More", "More"));
    EXPECT_EQ(text, allFlowedText(*copy));
    const FlowObject& second = *copy->pages[2].objects[1].flow;
    EXPECT_EQ("line 26\n", copy->flowedText(second).substr(0, 8));
    EXPECT_EQ(kStyleBold,
              second.box.extras().textStyle.styleBits); // the style where the text stopped
    EXPECT_EQ(kObjectFlowText, second.box.type);
    EXPECT_EQ(&*more.objects()[0], copy->pages[1].objects[0].object); // shapes are shared
    // One request for page 1 means that the continuation boxes took the text already filtered for
    // Main and did not ask again.
    EXPECT_THAT(services.pageNumbers, ElementsAre(1));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(PageList, TwoThousandLinesComeOutOnceEachInOrder) {
    MessageRecorder messages;
    TemplateBuilder builder;
    std::string text = numberedLines(2000);
    TemplateBuilder::box(builder.page("Main"), 7, text, "gear");
    PrintTemplatePage& more = builder.page("More", kPageContinuation);
    TemplateBuilder::continuationBox(more, 30, "gear");
    TemplateBuilder::continuationBox(more, 33, "gear");
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_EQ(text, allFlowedText(*copy));
    // Main takes 7 lines and each More page 30 + 33 = 63. The 1993 left fill 31 pages and part of
    // another, and adding 62 before the division rounds up: 2055 / 63 = 32, so 33 pages in all.
    EXPECT_EQ(1u + (2000 - 7 + 62) / 63, copy->pages.size());
}

// An optional page needs an expression that is true, so one without any is left out. A background
// page doesn't come out by itself, while a continuation page with a true expression does, even
// with no text waiting. A failed expression drops its page with a message and the list goes on.
TEST(PageList, PagesComeOutByTypeAndExpression) {
    MessageRecorder messages;
    TemplateBuilder builder;
    builder.page("Front");
    builder.page("Broken", kPageOptional, "bad");
    builder.page("Shown", kPageOptional, "true");
    builder.page("Hidden", kPageOptional, "false");
    builder.page("Untested", kPageOptional);
    builder.page("Frame", kPageBackground);
    builder.page("Extra", kPageContinuation, "true");
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_THAT(pageNames(*copy), ElementsAre("Front", "Shown", "Extra"));
    EXPECT_THAT(messages.texts(),
                ElementsAre("Error parsing optional page expression: unknown variable"));
}

TEST(PageList, BackgroundsGoUnderThePageOnceEvenInARing) {
    MessageRecorder messages;
    TemplateBuilder builder;
    PrintTemplatePage& a = builder.page("A", kPageBackground);
    a.setBackgroundPageName("B");
    PrintTemplateObject& underneath = TemplateBuilder::shape(a);
    PrintTemplatePage& b = builder.page("B");
    // Closes the ring, A to B and back to A, with the name in another case. Each page's shape must
    // still come just once, A's first so that it lies beneath B's.
    b.setBackgroundPageName("a");
    PrintTemplateObject& above = TemplateBuilder::shape(b);
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    ASSERT_EQ(1u, copy->pages.size());
    ASSERT_EQ(2u, copy->pages[0].objects.size());
    EXPECT_EQ(&underneath, copy->pages[0].objects[0].object);
    EXPECT_EQ(&above, copy->pages[0].objects[1].object);
}

TEST(PageList, TextLeftOverWithoutAContinuationPageIsReportedOnceAndPrintingGoesOn) {
    MessageRecorder messages;
    TemplateBuilder builder;
    // Two of the five lines fit. The three left over have a tag that no page takes up, and the
    // later pages must not report it again.
    TemplateBuilder::box(builder.page("Main"), 2, numberedLines(5), "notes");
    builder.page("Second");
    builder.page("Third");
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_THAT(pageNames(*copy), ElementsAre("Main", "Second", "Third"));
    EXPECT_THAT(messages.texts(), ElementsAre("No continuation page found for tag: notes"));
}

TEST(PageList, AContinuationPageWithATrueExpressionComesOnceAndTakesTheTextBeforeIt) {
    MessageRecorder messages;
    TemplateBuilder builder;
    TemplateBuilder::box(builder.page("Main"), 2, numberedLines(5), "notes");
    // This page is wanted twice, by its expression and by the three lines waiting under "notes".
    // It has to come once and use them up.
    PrintTemplatePage& more = builder.page("More", kPageContinuation, "true");
    TemplateBuilder::continuationBox(more, 10, "notes");
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_THAT(pageNames(*copy), ElementsAre("Main", "More"));
    EXPECT_EQ(numberedLines(5), allFlowedText(*copy));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(PageList, TextFlowsIntoTheNextBoxOnThePage) {
    MessageRecorder messages;
    TemplateBuilder builder;
    PrintTemplatePage& main = builder.page("Main");
    PrintTemplateObject& first = TemplateBuilder::box(main, 2, numberedLines(4));
    first.editExtras().textBoxId = 1;
    // The link is by number: nextBoxId of the first box names textBoxId of the second. No tag is
    // needed, as the text stays on the page.
    first.editExtras().nextBoxId = 2;
    PrintTemplateObject& second = TemplateBuilder::box(main, 5);
    second.editExtras().textBoxId = 2;
    second.textFlags = kTextContinuationBox;
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    const OutputPage& page = copy->pages[0];
    EXPECT_EQ("line 1\nline 2\n", copy->flowedText(*page.objects[0].flow));
    EXPECT_EQ("line 3\nline 4\n", copy->flowedText(*page.objects[1].flow));
    // The first box stopped just after a line end, so the second starts with a new paragraph and
    // the flag stays clear.
    EXPECT_FALSE(page.objects[1].flow->box.textFlags & kTextMidParagraph);
}

// Unlike the problems reported in the tests above, these leave no list at all: the result is empty
// and exactly one message says why.
TEST(PageList, FailuresEndTheListAfterOneMessage) {
    struct Case {
        const char* message;
        std::function<void(TemplateBuilder&)> make;
    } cases[] = {
        {"No pages were produced for printing.",
         [](TemplateBuilder& b) { b.page("Frame", kPageBackground); }},
        {"No such page: Nowhere",
         [](TemplateBuilder& b) { b.page("Main").setBackgroundPageName("Nowhere"); }},
        {"No text object to display",
         [](TemplateBuilder& b) { TemplateBuilder::box(b.page("Main"), 1, "nothing"); }},
        {"Unable to find continuation text object",
         [](TemplateBuilder& b) {
             // Two of the three lines are left over, and no box on the page has the number 9.
             TemplateBuilder::box(b.page("Main"), 1, numberedLines(3)).editExtras().nextBoxId = 9;
         }},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps one case's message out of the next one's count.
        MessageRecorder messages;
        TemplateBuilder builder;
        c.make(builder);
        FakeServices services;
        EXPECT_FALSE(buildPageList(builder.made, services)) << c.message;
        EXPECT_THAT(messages.texts(), ElementsAre(c.message));
    }
}

TEST(PageList, AContinuationBoxThatHoldsNoLineEndsTheFlow) {
    MessageRecorder messages;
    TemplateBuilder builder;
    TemplateBuilder::box(builder.page("Main"), 1, numberedLines(3), "tiny");
    // A box 0 lines high consumes nothing, so further copies of More would never use up the text.
    // The flow has to stop after the first, and the list is still returned.
    TemplateBuilder::continuationBox(builder.page("More", kPageContinuation), 0, "tiny");
    FakeServices services;
    auto copy = buildPageList(builder.made, services);
    ASSERT_TRUE(copy);
    EXPECT_THAT(pageNames(*copy), ElementsAre("Main", "More"));
    EXPECT_THAT(messages.texts(),
                ElementsAre("The continuation boxes for tag tiny are too small to hold any text."));
}

TEST(PrepareTemplateForDevice, GivesEveryObjectItsDevicePointsAtTheResolution) {
    TemplateBuilder builder;
    PrintTemplateObject& box = TemplateBuilder::shape(builder.page("Main"));
    box.x1 = 2880;
    box.y1 = 1440;
    box.x2 = 1440;
    box.y2 = 720;
    box.attributes.penWidthTwips = 15;
    PrintTemplateObject& line = TemplateBuilder::shape(builder.page("Other"));
    line.type = kObjectLine;
    line.x1 = 1440;
    line.x2 = 0;
    // Across, 2880 and 1440 twips at 300 per inch give 600 and 300. Down, 1440 and 720 at 600 per
    // inch give 600 and 300 too. The box was given with its corners reversed, so the smaller
    // values must end up in x1 and y1.
    prepareTemplateForDevice(builder.made, 300, 600);
    EXPECT_EQ(300, builder.made.pixelsPerInchX);
    EXPECT_EQ(300, box.device.x1); // corners in order
    EXPECT_EQ(600, box.device.x2);
    EXPECT_EQ(300, box.device.y1);
    EXPECT_EQ(600, box.device.y2);
    EXPECT_EQ(3, box.attributes.penWidth); // 300 × 15 / 1440, rounded down
    EXPECT_EQ(300, line.device.x1);        // a line keeps its direction
    EXPECT_EQ(0, line.device.x2);
    EXPECT_EQ(1u, builder.made.currentPage);
}

} // namespace
