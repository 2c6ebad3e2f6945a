#pragma once
// Building a print copy for a character sheet: page expressions evaluated
// against the sheet, text boxes read through the template's macros and run
// through the text filter, and text measured by the text-block layout on the
// device that will draw it.

#include "dialogs/text_block_layout.h"
#include "filters/filter_variables.h"
#include "printing/page_list.h"

#include <memory>

struct CharacterSheet;
struct MacroProcessor;

class SheetPageServices : public PageListServices {
  public:
    SheetPageServices(CharacterSheet& sheet, MacroProcessor& macros, TextBlockDevice& device);

    PageCondition evaluatePageExpression(const std::string& expression,
                                         std::string& error) override;
    std::optional<std::string> filterTextBox(const PrintTemplateObject& textBox,
                                             int pageNumber) override;
    TextFit measureText(const PrintTemplateObject& box, std::string_view text,
                        const TextStyle& style, bool midParagraph) override;

    // The "@" names of the sheet's formulas while the copy is built: the
    // page the text box filtered last is "@pagenumber".
    bool resolveAtName(const std::string& name, ExprValue& value) const;

  private:
    CharacterSheet& sheet_;
    FilterNames names_;
    MacroProcessor& macros_;
    TextBlockDevice& device_;
};

// The rectangle a box's text fills: its device rectangle, inside the frame
// when it has one.
TextBlockRect flowTextRect(const PrintTemplateObject& box);

// The output pages of the sheet through the template, which must have been
// prepared for the device's resolution; none after a message. The macros
// are those loadTemplateInclude read.
std::unique_ptr<PrintCopy> makePrintCopy(const PrintTemplate& printTemplate, CharacterSheet& sheet,
                                         MacroProcessor& macros, TextBlockDevice& device);
