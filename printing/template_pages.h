#pragma once
// The rules of a print template's pages as the designer's page dialogs
// apply them: unique names, background pages and the pages that name them,
// the name a new page gets, and adding, removing and reordering pages with
// the current page following the page it was.

#include "printing/print_template.h"

#include <cstddef>
#include <string>
#include <vector>

// Pages the Pages dialog lets a template have.
constexpr std::size_t kMaxTemplatePages = 20;

// What the page dialog shows and reads; empty texts stand for none.
struct PageFields {
    int16_t type = kPageNormal;
    std::string name;
    std::string expression;
    std::string background;
};

PageFields pageFieldsOf(const PrintTemplatePage& page);

// Only continuation and optional pages are printed under a condition.
bool pageTypeUsesExpression(int16_t type);

// The names of the template's other Background pages, in page order: what
// the page may take as its background.
std::vector<std::string> backgroundChoices(const PrintTemplate& printTemplate,
                                           const PrintTemplatePage& page);

enum class PageFieldsProblem { none, duplicateName, ownBackground };

// Why the fields cannot be stored on the page, if they cannot.
PageFieldsProblem checkPageFields(const PrintTemplate& printTemplate, const PrintTemplatePage& page,
                                  const PageFields& fields);

// What storing the fields does to the pages that name this one as their
// background: they follow a Background page's new name, or lose it when the
// page stops being a Background page.
enum class ReferenceChange { none, rename, remove };
ReferenceChange referenceChangeFor(const PrintTemplatePage& page, const PageFields& fields);

// The other pages whose background is this page.
std::size_t countBackgroundReferences(const PrintTemplate& printTemplate,
                                      const PrintTemplatePage& page);

// Points the pages that name this one as their background at the new name,
// or at none when it is empty.
void updateBackgroundReferences(PrintTemplate& printTemplate, const PrintTemplatePage& page,
                                const std::string& newName);

// Type, name, expression (cleared for types without one) and background.
void storePageFields(PrintTemplatePage& page, const PageFields& fields);

// "Page %d" for the position, or "Page %d-%d" with a counter while another
// page has that name.
std::string newPageName(const PrintTemplate& printTemplate, std::size_t index);

// Each keeps the current page the same page. Insert needs index <= count;
// remove and swap need indexes of pages, and remove leaves at least one.
void insertTemplatePage(PrintTemplate& printTemplate, std::size_t index, PrintTemplatePage page);
// A removed current page is followed by the page now at its place (or the
// new last page).
void removeTemplatePage(PrintTemplate& printTemplate, std::size_t index);
void swapTemplatePages(PrintTemplate& printTemplate, std::size_t first, std::size_t second);

// The distinct continuation tags of the template's text boxes, in the order
// they first appear.
std::vector<std::string> continuationTags(const PrintTemplate& printTemplate);

// Whether a text box other than the given one carries the tag.
bool otherBoxHasTag(const PrintTemplate& printTemplate, const PrintTemplateObject& box,
                    const std::string& tag);
