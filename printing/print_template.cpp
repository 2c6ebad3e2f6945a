/*
 * Holds the work behind the template model: packed cell counts, storage made on demand for objects
 * and pages, page names, deep copies and the conversion to device units. Objects and pages read
 * from shared constant defaults until something is written, and the edit functions then give them
 * storage of their own. A page's name is either stored text or a small position number, and
 * setting one drops the other. Device points are derived from the twips, so they have to be worked
 * out again whenever the twips or the resolution change.
 */
#include "printing/print_template.h"

#include "core/text_compare.h"

#include <limits>
#include <utility>

namespace {

constexpr int kCellsAcrossShift = 3;
constexpr int kCellsDownShift = 11;
constexpr uint32_t kCellCountMask = 0xFF;

} // namespace

int cellsAcross(const ObjectAttributes& attributes) {
    return static_cast<int>((attributes.flags >> kCellsAcrossShift) & kCellCountMask);
}

int cellsDown(const ObjectAttributes& attributes) {
    return static_cast<int>((attributes.flags >> kCellsDownShift) & kCellCountMask);
}

// Replaces both counts and leaves the other flag bits alone. With 3 across and 2 down the bits
// added are 3 << 3 = 24 and 2 << 11 = 4096. Only the low eight bits of a count are kept, so 256 is
// stored as 0.
void setCells(ObjectAttributes& attributes, int across, int down) {
    attributes.flags &=
        ~((kCellCountMask << kCellsAcrossShift) | (kCellCountMask << kCellsDownShift));
    attributes.flags |= (static_cast<uint32_t>(across) & kCellCountMask) << kCellsAcrossShift;
    attributes.flags |= (static_cast<uint32_t>(down) & kCellCountMask) << kCellsDownShift;
}

// Both defaults live as long as the program and are shared by the objects without extras, hence
// the const reference. They differ only in the default tab.
const PrintObjectExtras& PrintTemplateObject::sharedExtras(bool plainTextStyle) {
    static const PrintObjectExtras none;
    static const PrintObjectExtras plain = [] {
        PrintObjectExtras extras;
        extras.textStyle.defaultTab = kDefaultTabTwips;
        return extras;
    }();
    return plainTextStyle ? plain : none;
}

PrintObjectExtras& PrintTemplateObject::editExtras() {
    // extras() runs while nothing is held yet, so the new extras start as a copy of the shared
    // defaults being read, plain text style included.
    if (!extras_.held)
        extras_.held = std::make_unique<PrintObjectExtras>(extras());
    return *extras_.held;
}

PrintTemplateObject::OwnedExtras::OwnedExtras(const OwnedExtras& other)
    : held(other.held ? std::make_unique<PrintObjectExtras>(*other.held) : nullptr) {}

PrintTemplateObject::OwnedExtras&
PrintTemplateObject::OwnedExtras::operator=(const OwnedExtras& other) {
    // The copy is made first and then moved in, so a failed allocation leaves the old extras in
    // place. The temporary selects the move assignment, which keeps this from calling itself.
    if (this != &other)
        *this = OwnedExtras(other);
    return *this;
}

PrintTemplatePage PrintTemplatePage::copy() const {
    PrintTemplatePage copied;
    copied.type = type;
    copied.positionName_ = positionName_;
    if (contents_) {
        PrintPageContents& into = copied.editContents();
        into.expression = contents_->expression;
        into.backgroundPageName = contents_->backgroundPageName;
        into.name = contents_->name;
        into.objects.reserve(contents_->objects.size());
        for (const auto& object : contents_->objects)
            into.objects.push_back(std::make_unique<PrintTemplateObject>(*object));
    }
    return copied;
}

const PrintPageContents& PrintTemplatePage::contents() const {
    static const PrintPageContents none;
    return contents_ ? *contents_ : none;
}

PrintPageContents& PrintTemplatePage::editContents() {
    if (!contents_)
        contents_ = std::make_unique<PrintPageContents>();
    return *contents_;
}

void PrintTemplatePage::setExpression(std::optional<std::string> expression) {
    // Clearing a page that has no contents must not create them, while one with contents has to be
    // written to even with nothing, or the old expression would stay.
    if (expression || contents_)
        editContents().expression = std::move(expression);
}

void PrintTemplatePage::setBackgroundPageName(std::optional<std::string> name) {
    if (name || contents_)
        editContents().backgroundPageName = std::move(name);
}

std::optional<std::string> PrintTemplatePage::name() const {
    if (const std::optional<std::string>& stored = contents().name)
        return stored;
    if (positionName_ != 0)
        return defaultPageName(positionName_ - 1u);
    return std::nullopt;
}

bool PrintTemplatePage::isNamed(std::string_view name) const {
    if (const std::optional<std::string>& stored = contents().name)
        return equalTextNoCase(*stored, name);
    return positionName_ != 0 && equalTextNoCase(defaultPageName(positionName_ - 1u), name);
}

void PrintTemplatePage::setName(std::optional<std::string> name) {
    // Dropping the position name first means that setting no name leaves the page without either
    // kind.
    positionName_ = 0;
    if (name || contents_)
        editContents().name = std::move(name);
}

void PrintTemplatePage::nameByPosition(std::size_t index) {
    // The position is stored from 1 in 16 bits: index 65534 becomes 65535 and still fits, while
    // index 65535 would not, so its name is kept as text.
    if (index >= std::numeric_limits<uint16_t>::max()) {
        setName(defaultPageName(index));
        return;
    }
    // This has to come before the assignment, because setName zeroes the position; it also removes
    // stored text, which name() would prefer.
    setName(std::nullopt);
    positionName_ = static_cast<uint16_t>(index + 1);
}

std::unique_ptr<PrintTemplate> newPrintTemplate() {
    auto created = std::make_unique<PrintTemplate>();
    created->flags = kTemplateUntitled;
    created->defaultAttributes.flags = kAttributeFramed | kAttributeFilled;
    created->defaultAttributes.penWidthTwips = 5;
    created->defaultAttributes.lineColor = 0;
    created->defaultAttributes.fillColor = 0xFFFFFF;
    TextStyle& style = created->defaultTextStyle;
    setFaceName(style, "Times New Roman");
    style.size = 240;
    style.pitchAndFamily = 18;
    style.justification = kJustifyLeft;
    style.defaultTab = kDefaultTabTwips;
    created->customColours.fill(0xFFFFFF);
    created->pages.emplace_back().nameByPosition(0);
    return created;
}

void prepareTemplateForDevice(PrintTemplate& printTemplate, int32_t pixelsPerInchX,
                              int32_t pixelsPerInchY) {
    printTemplate.pixelsPerInchX = pixelsPerInchX;
    printTemplate.pixelsPerInchY = pixelsPerInchY;
    for (const PrintTemplatePage& page : printTemplate.pages) {
        for (const auto& object : page.objects()) {
            DevicePoints& device = object->device;
            device.x1 = twipsToDevice(object->x1, pixelsPerInchX);
            device.y1 = twipsToDevice(object->y1, pixelsPerInchY);
            device.x2 = twipsToDevice(object->x2, pixelsPerInchX);
            device.y2 = twipsToDevice(object->y2, pixelsPerInchY);
            // A line keeps its direction; every other kind is a box.
            if (object->type != kObjectLine) {
                if (device.x1 > device.x2)
                    std::swap(device.x1, device.x2);
                if (device.y1 > device.y2)
                    std::swap(device.y1, device.y2);
            }
            object->bounds = device;
            object->attributes.penWidth = static_cast<int16_t>(
                twipsToDevice(object->attributes.penWidthTwips, pixelsPerInchX));
        }
    }
    // The size is unsigned, so an empty list must be handled apart or the subtraction would wrap
    // to a huge index.
    printTemplate.currentPage = printTemplate.pages.empty() ? 0 : printTemplate.pages.size() - 1;
}

std::string defaultPageName(std::size_t index) {
    return "Page " + std::to_string(index + 1);
}

// Pages can only be moved, which rules out the template's own copy constructor; a field added to
// PrintTemplate has to be added here too or copies lose it.
std::unique_ptr<PrintTemplate> copyPrintTemplate(const PrintTemplate& printTemplate) {
    auto copy = std::make_unique<PrintTemplate>();
    copy->flags = printTemplate.flags;
    copy->name = printTemplate.name;
    copy->level = printTemplate.level;
    copy->path = printTemplate.path;
    copy->gameSystem = printTemplate.gameSystem;
    copy->sheetType = printTemplate.sheetType;
    copy->defaultTextStyle = printTemplate.defaultTextStyle;
    copy->defaultAttributes = printTemplate.defaultAttributes;
    copy->rulerTabKind = printTemplate.rulerTabKind;
    copy->customColours = printTemplate.customColours;
    copy->pixelsPerInchX = printTemplate.pixelsPerInchX;
    copy->pixelsPerInchY = printTemplate.pixelsPerInchY;
    copy->currentPage = printTemplate.currentPage;
    copy->description = printTemplate.description;
    copy->includeFile = printTemplate.includeFile;
    copy->textBoxCounter = printTemplate.textBoxCounter;
    copy->formWidth = printTemplate.formWidth;
    copy->formHeight = printTemplate.formHeight;
    copy->promptForMargins = printTemplate.promptForMargins;
    copy->pages.reserve(printTemplate.pages.size());
    for (const PrintTemplatePage& page : printTemplate.pages)
        copy->pages.push_back(page.copy());
    return copy;
}
