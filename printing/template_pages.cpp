/*
 * Applies edits to a template's list of pages and keeps two things in step with them: the
 * background references, which pages hold by name, and currentPage, which is an index. For an
 * edited page, checkPageFields and referenceChangeFor compare the new fields with the page as it
 * stands, and updateBackgroundReferences finds the referring pages by its present name. These
 * therefore have to run before storePageFields overwrites that name and type. Pages are told apart
 * by address, so the page passed in must be the template's own element and not a copy.
 */
#include "printing/template_pages.h"

#include "core/text_compare.h"

#include <unordered_set>

namespace {

using NameSet = std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual>;

std::optional<std::string> noneWhenEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A page naming itself does not count. The address comparison settles that, since names alone
// could not tell a page from another of the same name.
bool namesPage(const PrintTemplatePage& other, const PrintTemplatePage& page) {
    return &other != &page && other.backgroundPageName() &&
           page.isNamed(*other.backgroundPageName());
}

// Unnamed pages add nothing. The set ignores case, so "PAGE 2" also blocks "Page 2" in
// newPageName.
NameSet pageNames(const PrintTemplate& printTemplate) {
    NameSet names;
    for (const PrintTemplatePage& page : printTemplate.pages) {
        if (std::optional<std::string> name = page.name())
            names.insert(std::move(*name));
    }
    return names;
}

} // namespace

PageFields pageFieldsOf(const PrintTemplatePage& page) {
    return {page.type, page.name().value_or(""), page.expression().value_or(""),
            page.backgroundPageName().value_or("")};
}

bool pageTypeUsesExpression(int16_t type) {
    return type == kPageContinuation || type == kPageOptional;
}

std::vector<std::string> backgroundChoices(const PrintTemplate& printTemplate,
                                           const PrintTemplatePage& page) {
    std::vector<std::string> names;
    for (const PrintTemplatePage& other : printTemplate.pages) {
        if (&other != &page && other.type == kPageBackground && other.hasName())
            names.push_back(*other.name());
    }
    return names;
}

PageFieldsProblem checkPageFields(const PrintTemplate& printTemplate, const PrintTemplatePage& page,
                                  const PageFields& fields) {
    // A name left as it was, or changed in case only, is not checked against the other pages.
    if (!equalTextNoCase(fields.name, page.name().value_or(""))) {
        for (const PrintTemplatePage& other : printTemplate.pages) {
            if (&other != &page && other.isNamed(fields.name))
                return PageFieldsProblem::duplicateName;
        }
    }
    // An empty background means none and is ruled out first, or an unnamed page without a
    // background would match its own empty name.
    if (!fields.background.empty() && equalTextNoCase(fields.background, fields.name))
        return PageFieldsProblem::ownBackground;
    return PageFieldsProblem::none;
}

ReferenceChange referenceChangeFor(const PrintTemplatePage& page, const PageFields& fields) {
    const std::optional<std::string> name = page.name();
    // Pages refer to a background by name, so nothing can refer to a page without one.
    if (!name)
        return ReferenceChange::none;
    if (page.type == kPageBackground && fields.type != kPageBackground)
        return ReferenceChange::remove;
    // Compared exactly, so that a change of case also reaches the referring pages. An emptied name
    // counts as a rename too, and updateBackgroundReferences then clears the references.
    if (fields.type == kPageBackground && *name != fields.name)
        return ReferenceChange::rename;
    return ReferenceChange::none;
}

std::size_t countBackgroundReferences(const PrintTemplate& printTemplate,
                                      const PrintTemplatePage& page) {
    std::size_t count = 0;
    for (const PrintTemplatePage& other : printTemplate.pages) {
        if (namesPage(other, page))
            ++count;
    }
    return count;
}

void updateBackgroundReferences(PrintTemplate& printTemplate, const PrintTemplatePage& page,
                                const std::string& newName) {
    for (PrintTemplatePage& other : printTemplate.pages) {
        if (namesPage(other, page))
            other.setBackgroundPageName(noneWhenEmpty(newName));
    }
}

void storePageFields(PrintTemplatePage& page, const PageFields& fields) {
    page.type = fields.type;
    page.setName(noneWhenEmpty(fields.name));
    // The expression is judged by the new type, so turning a page into a type without one drops
    // the old text.
    page.setExpression(pageTypeUsesExpression(fields.type) ? noneWhenEmpty(fields.expression)
                                                           : std::nullopt);
    page.setBackgroundPageName(noneWhenEmpty(fields.background));
}

// If the default name for index 3 and "Page 3-1" are both taken, the result is "Page 3-2".
std::string newPageName(const PrintTemplate& printTemplate, std::size_t index) {
    const NameSet names = pageNames(printTemplate);
    std::string name = defaultPageName(index);
    // One more try than there are pages always finds a free name.
    for (std::size_t counter = 1; names.count(name) && counter <= names.size() + 1; ++counter)
        name = "Page " + std::to_string(index) + "-" + std::to_string(counter);
    return name;
}

void insertTemplatePage(PrintTemplate& printTemplate, std::size_t index, PrintTemplatePage page) {
    auto& pages = printTemplate.pages;
    pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(index), std::move(page));
    // A page put at or before the current one pushes it up: with current 2, inserting at 1 makes
    // it 3, while inserting at 3 leaves it. The first page of an empty template becomes current,
    // so the index stays put.
    if (pages.size() > 1 && printTemplate.currentPage >= index)
        ++printTemplate.currentPage;
}

void removeTemplatePage(PrintTemplate& printTemplate, std::size_t index) {
    auto& pages = printTemplate.pages;
    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(index));
    std::size_t& current = printTemplate.currentPage;
    // With current 3, removing page 1 makes it 2. Removing the current page itself leaves the
    // index, which then means the following page.
    if (current > index)
        --current;
    // Reached when the current page was the last one; the subtraction relies on a page being left.
    if (current >= pages.size())
        current = pages.size() - 1;
}

void swapTemplatePages(PrintTemplate& printTemplate, std::size_t first, std::size_t second) {
    std::swap(printTemplate.pages[first], printTemplate.pages[second]);
    std::size_t& current = printTemplate.currentPage;
    if (current == first)
        current = second;
    else if (current == second)
        current = first;
}

std::vector<std::string> continuationTags(const PrintTemplate& printTemplate) {
    std::vector<std::string> tags;
    std::unordered_set<std::string> seen;
    for (const PrintTemplatePage& page : printTemplate.pages) {
        for (const auto& object : page.objects()) {
            const std::optional<std::string>& tag = object->extras().continuationTag;
            // The insertion into seen stands last in the condition, so a tag on another type of
            // object cannot keep a text box's equal tag out of the list. Tags differing in case
            // are distinct.
            if (object->type == kObjectTextBox && tag && !tag->empty() && seen.insert(*tag).second)
                tags.push_back(*tag);
        }
    }
    return tags;
}

bool otherBoxHasTag(const PrintTemplate& printTemplate, const PrintTemplateObject& box,
                    const std::string& tag) {
    for (const PrintTemplatePage& page : printTemplate.pages) {
        for (const auto& object : page.objects()) {
            // A box without a tag never equals the text, not even an empty one.
            if (object.get() != &box && object->type == kObjectTextBox &&
                object->extras().continuationTag == tag)
                return true;
        }
    }
    return false;
}
