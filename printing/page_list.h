#pragma once
// The pages that come out when a character sheet is printed or previewed
// through a print template: optional pages whose expression holds,
// background pages under the pages that name them, and the text of text
// boxes flowing from box to box and onto continuation pages for as long as
// it lasts. The text itself (filtering, measuring) comes from outside
// through PageListServices, so the flow is the same for every device.

#include "printing/picture_reference.h"
#include "printing/print_template.h"

#include <map>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How much of a text fits a box.
struct TextFit {
    std::size_t consumed = 0;    // characters laid out; the rest did not fit
    TextStyle continuationStyle; // the style in force where it stopped
};

enum class PageCondition { kFalse, kTrue, kError };

class PageListServices {
  public:
    virtual ~PageListServices() = default;
    // The expression of an optional or continuation page against the sheet;
    // on an error, the text to show.
    virtual PageCondition evaluatePageExpression(const std::string& expression,
                                                 std::string& error) = 0;
    // A text box's text read through the template's macros and run through
    // the filter against the sheet; none when the filter gave nothing. The
    // page number is that of the output page being built.
    virtual std::optional<std::string> filterTextBox(const PrintTemplateObject& textBox,
                                                     int pageNumber) = 0;
    // Lays the text out in the box without drawing, from the style given;
    // midParagraph says the text continues a paragraph begun elsewhere.
    virtual TextFit measureText(const PrintTemplateObject& box, std::string_view text,
                                const TextStyle& style, bool midParagraph) = 0;
};

// A text box as it comes out: a copy of the box (type flow text) with the
// part of its filtered text it shows and what is left over.
struct FlowObject {
    PrintTemplateObject box;
    TextStyle continuationStyle; // the style in force where its text stopped
    int output = -1;             // the filter output it shows, -1: none
    std::size_t start = 0;       // its first character there
    std::size_t remaining = 0;   // the first character that did not fit
};

// One object of an output page: a template object (not owned) or the flow
// object of a text box (owned by the copy).
struct PageObject {
    const PrintTemplateObject* object = nullptr;
    FlowObject* flow = nullptr; // when set, object is its box
    // Objects of background pages show their ruled lines on paper too.
    bool fromBackground = false;

    const PrintTemplateObject& drawn() const { return *object; }
};

struct OutputPage {
    const PrintTemplatePage* templatePage = nullptr; // its name; not owned
    std::vector<PageObject> objects;                 // in drawing order
};

// A template laid out for one sheet on one device.
struct PrintCopy {
    const PrintTemplate* source = nullptr; // not owned
    std::vector<OutputPage> pages;
    std::vector<std::string> filterOutputs;
    std::vector<std::unique_ptr<FlowObject>> flowObjects;
    // What each picture reference shows, read once for every page it is on.
    std::map<const PrintTemplateObject*, ReferencedPicture> pictures;

    // The text a flow object shows, to its end or to the remaining text.
    std::string_view flowedText(const FlowObject& flow) const;
    std::string_view remainingText(const FlowObject& flow) const;
};

// The output pages for the sheet; none after a message. The template must
// have been prepared for the device whose measures the services give.
std::unique_ptr<PrintCopy> buildPageList(const PrintTemplate& printTemplate,
                                         PageListServices& services);
