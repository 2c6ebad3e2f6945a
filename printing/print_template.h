#pragma once
// A print template: named pages of drawn objects (shapes, literal text, text
// boxes filled from a character sheet, pictures, metafiles, polygons).
// Lengths are twips unless a field says device units.

#include "printing/printer_metrics.h"
#include "sheet/picture_record.h"
#include "textformat/text_style.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum PrintTemplateFlags : uint32_t {
    kTemplateModified = 1,
    kTemplateUntitled = 2,
    kTemplateDesignerOpen = 8,
    kTemplateInhibitDetails = 0x20,
    kTemplateLandscape = 0x40,
    kTemplateShowsMessage = 0x80,
};

enum PrintObjectType : int16_t {
    kObjectRectangle = 1,
    kObjectEllipse = 2,
    kObjectLine = 3,
    kObjectHorizontalLine = 4,
    kObjectVerticalLine = 5,
    kObjectTextBox = 6,
    kObjectText = 7,
    kObjectNone = 8,
    kObjectMetafile = 9,
    kObjectBitmap = 10,
    kObjectPictureReference = 11,
    kObjectRoundRectangle = 12,
    kObjectFlowText = 13,
    kObjectPolygon = 14,
};

enum PrintPageType : int16_t {
    kPageNormal = 0,
    kPageContinuation = 1,
    kPageOptional = 2,
    kPageBackground = 3,
};

enum ObjectAttributeFlags : uint32_t {
    kAttributeFramed = 1,
    kAttributeFilled = 2,
    kAttributeRuled = 4,
};

struct ObjectAttributes {
    // Framed, filled, ruled; bits 3 to 10 cells across, 11 to 18 cells down
    // (0 or 1: no division).
    uint32_t flags = 0;
    int16_t penWidth = 0; // device units, from penWidthTwips
    int16_t penWidthTwips = 0;
    uint32_t lineColor = 0;
    uint32_t fillColor = 0;
};

int cellsAcross(const ObjectAttributes& attributes);
int cellsDown(const ObjectAttributes& attributes);
void setCells(ObjectAttributes& attributes, int across, int down);

enum PrintTextFlags : uint32_t {
    kTextOverflowed = 1,
    kTextContinued = 2,
    kTextMidParagraph = 4,
    kTextContinuationBox = 8,
};

struct DevicePoints {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const DevicePoints&) const = default;
};

// What only some kinds of object hold. It lives out of line, made on the
// first write, so that the boxes, lines and shapes most templates are made
// of cost little more than their corners.
struct PrintObjectExtras {
    TextStyle textStyle; // text, text box and flow text
    // The text of a text or text-box object, or a picture reference's text.
    std::optional<std::string> text;
    std::optional<std::string> continuationTag;
    int32_t textBoxId = 0;
    int32_t nextBoxId = 0;
    int32_t secondLinkId = 0; // kept and written back unchanged
    // Metafile: its Windows metafile bits; the handle belongs to the window code.
    int16_t mappingMode = 0;
    int16_t xExtent = 0;
    int16_t yExtent = 0;
    std::vector<unsigned char> metafileBits;
    PictureRecord picture;     // bitmap: the embedded picture file
    int32_t referenceKind = 0; // picture reference
    std::optional<std::string> defaultFileName;
};

struct PrintTemplateObject {
    uint32_t flags = 0; // designer: selected, ruler attached
    int16_t type = kObjectRectangle;
    int16_t cornerWidth = 0; // round rectangle
    int16_t cornerHeight = 0;
    int16_t sides = 0; // polygon
    int16_t rotation = 0;
    uint32_t textFlags = 0;
    DevicePoints bounds; // designer hit area
    DevicePoints device;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // twips; the file keeps 16 bits
    ObjectAttributes attributes;

    // An object without extras reads them as missing, empty or zero, and
    // makes them on the first write from what it read until then.
    const PrintObjectExtras& extras() const {
        return extras_.held ? *extras_.held : sharedExtras(plainTextStyle_);
    }
    PrintObjectExtras& editExtras();
    bool hasExtras() const { return extras_.held != nullptr; }
    // Without extras, reads the style a style code that sets nothing gives:
    // the default one with tab stops half an inch apart. Most text objects
    // carry such a code, and this spares each of them extras of its own.
    void usePlainTextStyle() { plainTextStyle_ = true; }

    bool isTextType() const { return type == kObjectTextBox || type == kObjectText; }

  private:
    // A copy of the object gets a copy of the extras of its own.
    struct OwnedExtras {
        std::unique_ptr<PrintObjectExtras> held;

        OwnedExtras() = default;
        OwnedExtras(const OwnedExtras& other);
        OwnedExtras& operator=(const OwnedExtras& other);
        OwnedExtras(OwnedExtras&&) noexcept = default;
        OwnedExtras& operator=(OwnedExtras&&) noexcept = default;
        ~OwnedExtras() = default;
    };

    static const PrintObjectExtras& sharedExtras(bool plainTextStyle);

    bool plainTextStyle_ = false;
    OwnedExtras extras_;
};

// What a page holds beside its type. It lives out of line, made on the
// first write, so that a page with nothing on it costs little more than its
// type: a file may hold tens of thousands of them at four bytes each.
struct PrintPageContents {
    std::vector<std::unique_ptr<PrintTemplateObject>> objects;
    std::optional<std::string> expression;
    std::optional<std::string> backgroundPageName;
    std::optional<std::string> name;
};

// Pages live by value in the template's list: a reference to one holds
// until pages are added, removed or reordered. A page is moved; copy()
// makes a copy with copies of its objects.
class PrintTemplatePage {
  public:
    using Objects = std::vector<std::unique_ptr<PrintTemplateObject>>;

    int16_t type = kPageNormal;

    PrintTemplatePage() = default;
    PrintTemplatePage(PrintTemplatePage&&) noexcept = default;
    PrintTemplatePage& operator=(PrintTemplatePage&&) noexcept = default;
    ~PrintTemplatePage() = default;

    PrintTemplatePage copy() const;

    // The objects themselves may be changed through objects(); the list
    // only through editObjects().
    const Objects& objects() const { return contents().objects; }
    Objects& editObjects() { return editContents().objects; }

    const std::optional<std::string>& expression() const { return contents().expression; }
    void setExpression(std::optional<std::string> expression);
    const std::optional<std::string>& backgroundPageName() const {
        return contents().backgroundPageName;
    }
    void setBackgroundPageName(std::optional<std::string> name);

    // The name stored, else the default name of the position the page was
    // named by (it keeps it when it moves); none when it has neither.
    std::optional<std::string> name() const;
    bool hasName() const { return positionName_ != 0 || contents().name; }
    // Whether the page has the name, compared as page names are: without case.
    bool isNamed(std::string_view name) const;
    void setName(std::optional<std::string> name);
    // Named as defaultPageName gives for the position, until a name is set.
    void nameByPosition(std::size_t index);

  private:
    const PrintPageContents& contents() const;
    PrintPageContents& editContents();

    uint16_t positionName_ = 0; // the position named by, from 1; 0: none
    std::unique_ptr<PrintPageContents> contents_;
};

constexpr std::size_t kMaxPageObjects = 1000;
constexpr std::size_t kCustomColourCount = 16;

struct PrintTemplate {
    uint32_t flags = 0;
    std::string name;  // the file name without its folder
    int32_t level = 0; // 0 to 65535
    std::string path;
    std::string gameSystem; // at most 23 bytes
    std::string sheetType;  // at most 23 bytes
    TextStyle defaultTextStyle;
    ObjectAttributes defaultAttributes;
    int32_t rulerTabKind = 0; // not stored
    std::array<uint32_t, kCustomColourCount> customColours{};
    int32_t pixelsPerInchX = 0;
    int32_t pixelsPerInchY = 0;
    std::vector<PrintTemplatePage> pages;
    std::size_t currentPage = 0;
    std::optional<std::string> description;
    std::optional<std::string> includeFile;
    int32_t textBoxCounter = 0;
    int32_t formWidth = 0; // twips; both 0 when not set
    int32_t formHeight = 0;
    int32_t promptForMargins = 0;

    bool hasFormSize() const { return formWidth >= 1 && formHeight >= 1; }
};

// A template as the designer starts one: one page, the default attributes
// and text style, white custom colours.
std::unique_ptr<PrintTemplate> newPrintTemplate();

// Stores the device's resolution and works out every object's device points
// and pen width from its twips; boxes come out with their corners in order,
// lines as drawn. The last page is current afterwards.
void prepareTemplateForDevice(PrintTemplate& printTemplate, int32_t pixelsPerInchX,
                              int32_t pixelsPerInchY);

// A copy of the template with copies of its pages and objects.
std::unique_ptr<PrintTemplate> copyPrintTemplate(const PrintTemplate& printTemplate);

// "Page %d" with the page's position from 1.
std::string defaultPageName(std::size_t index);
