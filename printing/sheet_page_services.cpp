/*
 * Answers what buildPageList asks while it turns a template into output pages: whether a page
 * expression holds, what a text box says once filtered, and how much of a text fits a box.
 * makePrintCopy ties this together: it points the sheet's name resolver at a local
 * SheetPageServices, builds the pages, resolves their pictures and puts the former resolver back.
 * The page number of the last filtered box stays in names_, where formulas reach it through that
 * resolver.
 */
#include "printing/sheet_page_services.h"

#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "filters/filter_run.h"
#include "macros/macro_processor.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <utility>

namespace {

// The text read through the macros; none after a macro error (reported).
std::optional<std::string> expandMacros(MacroProcessor& macros, const std::string& text) {
    std::size_t position = 0;
    macros.line = 1;
    macros.failed = false;
    macros.byteSource = [&]() {
        if (position >= text.size())
            return -1;
        // The cast keeps bytes from 0x80 up positive; taken as a negative char, such a byte would
        // look like the end of the text and stop the loop below early.
        const int c = static_cast<unsigned char>(text[position++]);
        if (c == '\n')
            ++macros.line;
        return c;
    };
    std::string expanded;
    expanded.reserve(text.size());
    for (int c = readMacroChar(macros); c >= 0; c = readMacroChar(macros))
        expanded += static_cast<char>(c);
    // The source captures this call's locals by reference, so it must not outlive the call.
    // Pending output is dropped as well, so that nothing of this text is left for the next one.
    macros.byteSource = nullptr;
    macros.output.clear();
    macros.outputPosition = 0;
    if (macros.failed)
        return std::nullopt;
    return expanded;
}

// Pictures are keyed by the address of the drawn object, so one that appears on several pages is
// resolved once.
void resolvePictures(PrintCopy& copy, CharacterSheet& sheet) {
    for (const OutputPage& page : copy.pages)
        for (const PageObject& entry : page.objects) {
            const PrintTemplateObject& object = entry.drawn();
            if (object.type == kObjectPictureReference && !copy.pictures.contains(&object))
                copy.pictures.emplace(&object, resolvePictureReference(sheet, object));
        }
}

} // namespace

SheetPageServices::SheetPageServices(CharacterSheet& sheet, MacroProcessor& macros,
                                     TextBlockDevice& device)
    : sheet_(sheet), names_{&sheet, 0, blankCharSheetFlag()}, macros_(macros), device_(device) {}

bool SheetPageServices::resolveAtName(const std::string& name, ExprValue& value) const {
    return resolveFilterAtName(names_, name, value);
}

PageCondition SheetPageServices::evaluatePageExpression(const std::string& expression,
                                                        std::string& error) {
    ExprValue value;
    const int result = parseExp(sheet_.symbols.get(), expression, value);
    if (result != 0) {
        error = exprErrorText();
        return PageCondition::kError;
    }
    return filterConditionTrue(value) ? PageCondition::kTrue : PageCondition::kFalse;
}

std::optional<std::string> SheetPageServices::filterTextBox(const PrintTemplateObject& textBox,
                                                            int pageNumber) {
    std::optional<std::string> text = expandMacros(macros_, textBox.extras().text.value_or(""));
    if (!text)
        return std::nullopt;
    names_.pageNumber = pageNumber;
    FilterRunSettings settings;
    settings.pageNumber = pageNumber;
    settings.blankSheet = names_.blankSheet;
    return runFilterOnString(&sheet_, *text, false, 1, settings);
}

TextFit SheetPageServices::measureText(const PrintTemplateObject& box, std::string_view text,
                                       const TextStyle& style, bool midParagraph) {
    TextFit fit;
    const TextBlockRect rect = flowTextRect(box);
    TextBlockPoint position{rect.left, rect.top};
    std::optional<std::size_t> consumed = layoutTextBlock(
        device_, false, text, style, midParagraph, false, rect, &position, &fit.continuationStyle);
    // A layout that cannot start ("Zero column width") takes nothing.
    fit.consumed = consumed.value_or(0);
    return fit;
}

TextBlockRect flowTextRect(const PrintTemplateObject& box) {
    TextBlockRect rect{
        std::min(box.device.x1, box.device.x2), std::min(box.device.y1, box.device.y2),
        std::max(box.device.x1, box.device.x2), std::max(box.device.y1, box.device.y2)};
    // A pen of 5 insets each side by 5 / 2 + 1 = 3: the half of the line that lies inside the
    // rectangle, and a gap of one.
    if (box.attributes.flags & kAttributeFramed) {
        const int inset = box.attributes.penWidth / 2 + 1;
        rect.left += inset;
        rect.top += inset;
        rect.right -= inset;
        rect.bottom -= inset;
    }
    return rect;
}

std::unique_ptr<PrintCopy> makePrintCopy(const PrintTemplate& printTemplate, CharacterSheet& sheet,
                                         MacroProcessor& macros, TextBlockDevice& device) {
    SheetPageServices services(sheet, macros, device);
    NameResolver previousResolver;
    // The new resolver refers to the local services, so the former one must be back before this
    // function returns, also when no copy was built. It stays in place while the pictures are
    // resolved.
    if (sheet.symbols)
        previousResolver =
            setNameResolver(*sheet.symbols, [&services](const std::string& name, ExprValue& value) {
                return services.resolveAtName(name, value);
            });
    std::unique_ptr<PrintCopy> copy = buildPageList(printTemplate, services);
    if (copy)
        resolvePictures(*copy, sheet);
    if (sheet.symbols)
        setNameResolver(*sheet.symbols, std::move(previousResolver));
    return copy;
}
