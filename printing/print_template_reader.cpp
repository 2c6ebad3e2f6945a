/*
 * Decodes a template from a stream of 16-bit codes, each followed by its operands if it has some.
 * The file is read into memory first, then a decoder runs from code to code: a handler consumes
 * its own operands and returns the code that comes next, which is how blocks without an end code
 * hand over. Page codes act on the current page, chosen by the last page index. Errors in the data
 * are thrown as one type that ends in a single message and a null result, but an end code met
 * within an object list keeps what was read so far.
 */
#include "printing/print_template_reader.h"

#include "core/damaged_file.h"
#include "core/host.h"
#include "printing/print_codes.h"

#include <algorithm>

namespace {

// The one message the reader shows for a file it cannot read: one that is
// damaged, or one that is no template, too new for this program or larger
// than any template.
struct TemplateReadError {
    std::string message;
    // Chooses the report: true goes to reportDamagedFile, false to a plain message.
    bool damaged = true;
};

// The end code met inside an object or where one should begin.
struct TruncatedObjectList {};

// These lower bounds let a count be checked or capped against the bytes left before room is made
// for it.
constexpr std::size_t kMinimumPageBytes = 4; // the page-index code and its operand
constexpr std::size_t kMinimumTabStopBytes = 2;
constexpr std::size_t kMinimumObjectBytes = 6; // the type code, the type and the end code

std::string badVersionMessage(int version, const std::string& displayName) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, "Bad version (%d) on file %s", version, displayName.c_str());
    return buffer;
}

std::string unrecognisedCodeMessage(int code, const std::string& displayName) {
    char buffer[512];
    snprintf(buffer, sizeof buffer, "Unrecognized pcode (%d) in file %s", code,
             displayName.c_str());
    return buffer;
}

class TemplateDecoder {
  public:
    TemplateDecoder(std::string_view bytes, const std::string& displayName)
        : in_(bytes), displayName_(displayName) {}

    std::unique_ptr<PrintTemplate> decode();

  private:
    // The code named is the one whose operand, or whose following code, could not be read.
    [[noreturn]] void readError(int16_t code) const {
        char buffer[512];
        snprintf(buffer, sizeof buffer, "Error reading print template %s (pcode %d)",
                 displayName_.c_str(), code);
        throw TemplateReadError{buffer};
    }
    [[noreturn]] static void damaged(const char* message) { throw TemplateReadError{message}; }

    // Reads the next code; the one passed in only serves the error message if the bytes have run
    // out.
    int16_t nextCode(int16_t handled) {
        int16_t code = 0;
        if (!in_.readWord(code))
            readError(handled);
        return code;
    }
    int16_t word(int16_t code) {
        int16_t value = 0;
        if (!in_.readWord(value))
            readError(code);
        return value;
    }
    uint32_t longWord(int16_t code) {
        uint32_t value = 0;
        if (!in_.readLong(value))
            readError(code);
        return value;
    }
    std::string string(int16_t code, std::size_t maxLength = 32767) {
        std::string text;
        if (!in_.readString(text, maxLength))
            readError(code);
        return text;
    }

    int16_t readHeaderCode(int16_t code, PrintTemplate& read);
    void readPageCount(PrintTemplate& read);
    void readPageIndex(PrintTemplate& read);
    void readCustomColours(PrintTemplate& read);
    void readObjects(PrintTemplate& read);
    void readObject(PrintTemplatePage& page);
    int16_t readObjectCode(int16_t code, PrintTemplateObject& object);
    int16_t readAttributes(ObjectAttributes& attributes);
    int16_t readObjectStyle(PrintTemplateObject& object);
    int16_t readTextStyle(TextStyle& style, int16_t code);
    void readTabStops(TextStyle& style);
    // Relies on currentPage being a valid index, which decode, readPageCount and readPageIndex
    // keep true.
    PrintTemplatePage& currentPage(PrintTemplate& read) { return read.pages[read.currentPage]; }

    PrintCodeReader in_;
    // A reference, so the caller's string has to outlive the decoder.
    const std::string& displayName_;
    // Sum of the counts claimed by the object lists, including one that replaces an earlier list
    // of the same page.
    std::size_t objectsRead_ = 0;
    // Whether the file has introduced each page: a page count makes room for
    // pages that their own codes must then introduce.
    std::vector<bool> introduced_;
};

std::string tooLargeMessage(const std::string& displayName) {
    return displayName + " is too large for a print template.";
}

// Starts with one page that counts as introduced, so a file without page count or page index still
// has a page for its page codes. The loop reads no code itself; it follows what the handlers
// return. Only an end code inside an object list leads to the partial result: bytes that simply
// run out throw a read error and refuse the whole file.
std::unique_ptr<PrintTemplate> TemplateDecoder::decode() {
    auto read = std::make_unique<PrintTemplate>();
    read->pages.emplace_back();
    introduced_.push_back(true);
    int16_t code = nextCode(-1);
    try {
        while (code != kCodeEndOfFile)
            code = readHeaderCode(code, *read);
    } catch (const TruncatedObjectList&) {
        showMessage("Found truncated item list");
        // The pages the file did not reach are not there.
        std::size_t kept = 0;
        // Closes the gaps in place. If pages 0 and 2 of 4 were introduced, page 2 moves to slot 1
        // and two pages remain; kept never passes i, so no page is overwritten before its turn.
        for (std::size_t i = 0; i < read->pages.size(); ++i) {
            if (introduced_[i])
                read->pages[kept++] = std::move(read->pages[i]);
        }
        read->pages.resize(kept);
        introduced_.assign(kept, true);
    }
    // A page the file never introduced would leave a hole in the list.
    for (std::size_t i = 0; i < read->pages.size(); ++i) {
        if (!introduced_[i])
            readError(kCodeEndOfFile);
        // Reached with the final positions, so an unnamed page kept from a cut-off file is named
        // by where it ended up; pages named earlier keep their name.
        if (!read->pages[i].hasName())
            read->pages[i].nameByPosition(i);
    }
    read->currentPage = 0;
    return read;
}

// Handles one code of the template's level; gives the next code.
int16_t TemplateDecoder::readHeaderCode(int16_t code, PrintTemplate& read) {
    // Codes with plain operands leave the switch to read the following code; the attribute and
    // style blocks return at once, because they have already read the code that ended them.
    switch (code) {
    case kCodeMagic:
        if (longWord(code) != kPrintTemplateMagic)
            throw TemplateReadError{"File " + displayName_ + " not print template", false};
        break;
    case kCodeVersion:
        if (int16_t version = word(code); version > kPrintTemplateVersion)
            throw TemplateReadError{badVersionMessage(version, displayName_), false};
        break;
    case kCodeProgramVersion:
        if (int16_t version = word(code); version > kPrintProgramVersion) {
            char buffer[160];
            snprintf(buffer, sizeof buffer,
                     "This version of the application (%d) cannot read this print template (%d)",
                     kPrintProgramVersion, version);
            throw TemplateReadError{buffer, false};
        }
        break;
    case kCodeGameSystem:
        read.gameSystem = string(code, kMaxGameSystemName);
        break;
    case kCodeSheetType:
        read.sheetType = string(code, kMaxSheetType);
        break;
    case kCodeLevel:
        // Goes through unsigned 16 bits, so a word of -1 means level 65535.
        read.level = static_cast<uint16_t>(word(code));
        break;
    case kCodeDescription:
        read.description = string(code);
        break;
    case kCodeIncludeFile:
        read.includeFile = string(code);
        break;
    case kCodeTextBoxCounter:
        read.textBoxCounter = static_cast<int32_t>(longWord(code));
        break;
    case kCodeInhibitDetails:
        read.flags |= kTemplateInhibitDetails;
        break;
    case kCodeLandscape:
        read.flags |= kTemplateLandscape;
        break;
    case kCodeFormHeight:
        read.formHeight = word(code);
        break;
    case kCodeFormWidth:
        read.formWidth = word(code);
        break;
    case kCodeMarginPrompt:
        read.promptForMargins = word(code);
        break;
    case kCodeDefaultAttributes:
        return readAttributes(read.defaultAttributes);
    case kCodeDefaultStyle:
        return readTextStyle(read.defaultTextStyle, nextCode(kCodeObjectStyle));
    case kCodeCustomColours:
        readCustomColours(read);
        break;
    case kCodePageCount:
        readPageCount(read);
        break;
    case kCodePageIndex:
        readPageIndex(read);
        break;
    case kCodePageType:
        currentPage(read).type = word(code);
        break;
    case kCodePageName:
        currentPage(read).setName(string(code));
        break;
    case kCodePageExpression:
        currentPage(read).setExpression(string(code));
        break;
    case kCodeBackgroundPage:
        currentPage(read).setBackgroundPageName(string(code));
        break;
    case kCodeObjectCount:
        readObjects(read);
        break;
    default:
        throw TemplateReadError{unrecognisedCodeMessage(code, displayName_)};
    }
    return nextCode(code);
}

// A count below 1 leaves the colours as they are. Colours beyond the table are still read, or the
// next code would be taken from the middle of them: of 20 colours the first 16 are stored and 4
// are passed over.
void TemplateDecoder::readCustomColours(PrintTemplate& read) {
    int16_t count = word(kCodeCustomColours);
    if (count < 1)
        return;
    if (static_cast<std::size_t>(count) * 4 > in_.remaining())
        readError(kCodeCustomColours);
    for (int16_t i = 0; i < count; ++i) {
        uint32_t colour = longWord(kCodeCustomColours);
        if (static_cast<std::size_t>(i) < kCustomColourCount)
            read.customColours[static_cast<std::size_t>(i)] = colour;
    }
}

// Sets the number of pages, dropping or adding at the end. A count of 3 needs at least 2 * 4 = 8
// bytes to follow, which bounds the allocation by the file's size.
void TemplateDecoder::readPageCount(PrintTemplate& read) {
    int16_t count = word(kCodePageCount);
    // Every page after the first is introduced by a code of its own.
    if (count < 1 || static_cast<std::size_t>(count - 1) * kMinimumPageBytes > in_.remaining())
        readError(kCodePageCount);
    read.pages.resize(static_cast<std::size_t>(count));
    // Only added slots get false; pages introduced earlier stay so.
    introduced_.resize(read.pages.size(), false);
    if (read.currentPage >= read.pages.size())
        read.currentPage = 0;
}

// Makes a page current by its index from 0. Before a page count there is only page 0, so a higher
// index is refused unless the count came first.
void TemplateDecoder::readPageIndex(PrintTemplate& read) {
    int16_t index = word(kCodePageIndex);
    if (index < 0 || static_cast<std::size_t>(index) >= read.pages.size())
        readError(kCodePageIndex);
    introduced_[static_cast<std::size_t>(index)] = true;
    read.currentPage = static_cast<std::size_t>(index);
}

// Replaces the current page's objects; a second list for the same page does not add to the first.
void TemplateDecoder::readObjects(PrintTemplate& read) {
    int16_t count = word(kCodeObjectCount);
    if (count < 0)
        readError(kCodeObjectCount);
    if (static_cast<std::size_t>(count) > kMaxPageObjects)
        damaged("Can't allocate object list");
    // Added before the objects are read, so the total is refused on the claim alone.
    objectsRead_ += static_cast<std::size_t>(count);
    if (objectsRead_ > kMaxTemplateObjects)
        throw TemplateReadError{tooLargeMessage(displayName_), false};
    PrintTemplatePage& page = currentPage(read);
    // A page without objects keeps costing no room for them.
    if (count > 0 || !page.objects().empty()) {
        PrintTemplatePage::Objects& objects = page.editObjects();
        objects.clear();
        // Room for what the bytes left can hold, not for what the count claims.
        objects.reserve(
            std::min(static_cast<std::size_t>(count), in_.remaining() / kMinimumObjectBytes));
        for (int16_t i = 0; i < count; ++i)
            readObject(page);
    }
    // Naming the page now, by its position in the file, keeps that name even if a cut-off file
    // later closes gaps before it.
    if (!page.hasName())
        page.nameByPosition(read.currentPage);
}

// The first code must be the type, since the checks in readObjectCode depend on it. An end code
// here means the list was cut off; other codes are errors.
void TemplateDecoder::readObject(PrintTemplatePage& page) {
    int16_t code = nextCode(kCodeObjectCount);
    if (code == kCodeEndOfFile)
        throw TruncatedObjectList{};
    if (code != kCodeObjectType)
        readError(code);
    // The object joins its page before its codes are read, so an end code met halfway leaves it
    // there with the fields read so far. The reference holds because the list stores pointers.
    PrintTemplateObject& object =
        *page.editObjects().emplace_back(std::make_unique<PrintTemplateObject>());
    object.type = word(code);
    if (object.type < kObjectRectangle || object.type > kObjectPolygon)
        readError(code);
    for (code = nextCode(code); code != kCodeEndOfObject;)
        code = readObjectCode(code, object);
}

// Handles one code inside an object; gives the next code.
int16_t TemplateDecoder::readObjectCode(int16_t code, PrintTemplateObject& object) {
    // Refuses a code that does not fit the object's type before its operands are read.
    auto require = [&](bool typeFits, const char* message) {
        if (!typeFits)
            damaged(message);
    };
    switch (code) {
    case kCodeObjectPoints:
        object.x1 = word(code);
        object.y1 = word(code);
        object.x2 = word(code);
        object.y2 = word(code);
        break;
    case kCodeObjectAttributes:
        return readAttributes(object.attributes);
    case kCodeObjectStyle:
        require(object.isTextType(), "non-text object has text attributes");
        return readObjectStyle(object);
    case kCodeObjectText: {
        require(object.isTextType() || object.type == kObjectPictureReference,
                "non-text object has string");
        std::string text;
        // Read directly and not through string(), so that text objects get their own message and a
        // picture reference the general one.
        if (!in_.readString(text)) {
            if (object.isTextType())
                damaged("Couldn't read text object string");
            readError(code);
        }
        object.editExtras().text = std::move(text);
        break;
    }
    // Ids, links and the tag are accepted whatever the object's type, and the first of them gives
    // the object extras of its own.
    case kCodeTextBoxId:
        object.editExtras().textBoxId = static_cast<int32_t>(longWord(code));
        break;
    case kCodeSecondLinkId:
        object.editExtras().secondLinkId = static_cast<int32_t>(longWord(code));
        break;
    case kCodeNextBoxId:
        object.editExtras().nextBoxId = static_cast<int32_t>(longWord(code));
        break;
    case kCodeContinuationTag:
        object.editExtras().continuationTag = string(code);
        break;
    case kCodeContinuationBox:
        // Only the lowest bit counts, and a 0 clears a flag set by an earlier code.
        if (word(code) & 1)
            object.textFlags |= kTextContinuationBox;
        else
            object.textFlags &= ~kTextContinuationBox;
        break;
    case kCodeMappingMode:
        require(object.type == kObjectMetafile, "non-metafile has mode");
        object.editExtras().mappingMode = word(code);
        break;
    case kCodeMetafileXExtent:
        object.editExtras().xExtent = word(code);
        break;
    case kCodeMetafileYExtent:
        object.editExtras().yExtent = word(code);
        break;
    case kCodeMetafileBits:
        if (!in_.readBytes(longWord(code), object.editExtras().metafileBits))
            damaged("Error reading metafile bits");
        break;
    case kCodePictureType:
        require(object.type == kObjectBitmap, "non-bitmap has bitmap type");
        object.editExtras().picture.type = word(code);
        break;
    case kCodePictureWidth:
        object.editExtras().picture.width = word(code);
        break;
    case kCodePictureHeight:
        object.editExtras().picture.height = word(code);
        break;
    case kCodePictureDepth:
        object.editExtras().picture.bitsPerPixel = word(code);
        break;
    case kCodePictureBytes:
        require(object.type == kObjectBitmap, "non-bitmap has bitmap bytes");
        if (!in_.readBytes(longWord(code), object.editExtras().picture.bytes))
            readError(code);
        break;
    case kCodeReferenceKind:
        object.editExtras().referenceKind = word(code);
        break;
    case kCodeDefaultFileName:
        object.editExtras().defaultFileName = string(code);
        break;
    case kCodeCornerWidth:
        require(object.type == kObjectRoundRectangle, "Non round box has corner width");
        object.cornerWidth = word(code);
        break;
    case kCodeCornerHeight:
        require(object.type == kObjectRoundRectangle, "Non round box has corner height");
        object.cornerHeight = word(code);
        break;
    case kCodeSides:
        require(object.type == kObjectPolygon, "non-polygon has number of sides.");
        object.sides = word(code);
        break;
    case kCodeRotation:
        require(object.type == kObjectPolygon, "non-polygon has angle.");
        object.rotation = word(code);
        break;
    // Keeps the half-read object and ends the whole decode with the partial template.
    case kCodeEndOfFile:
        throw TruncatedObjectList{};
    default:
        // A code not known here is taken to belong outside the object, which means the object was
        // not closed.
        damaged("Missing end of object");
    }
    return nextCode(code);
}

// The block ends at the first code not its own, which is given back.
int16_t TemplateDecoder::readAttributes(ObjectAttributes& attributes) {
    // The flag codes only set bits, so the block adds to what the attributes already hold and
    // cannot switch framing, filling or ruling off.
    for (;;) {
        int16_t code = nextCode(kCodeObjectAttributes);
        switch (code) {
        case kCodeFilled:
            attributes.flags |= kAttributeFilled;
            break;
        case kCodeFramed:
            attributes.flags |= kAttributeFramed;
            break;
        case kCodeRuled:
            attributes.flags |= kAttributeRuled;
            break;
        case kCodePenWidth:
            attributes.penWidthTwips = word(code);
            break;
        case kCodeFillColour:
            attributes.fillColor = longWord(code);
            break;
        case kCodeLineColour:
            attributes.lineColor = longWord(code);
            break;
        case kCodeCellsAcross:
            // setCells writes both counts, so the other one is read back and passed along; a word
            // of 260 is cut to 4.
            setCells(attributes, word(code) & 0xFF, cellsDown(attributes));
            break;
        case kCodeCellsDown:
            setCells(attributes, cellsAcross(attributes), word(code) & 0xFF);
            break;
        default:
            return code;
        }
    }
}

// A style block without codes needs no extras. The reader returns the first code that is not a
// style code, so it can equal the one passed in only when nothing was consumed. An object that
// already has extras still gets the style, as its default tab and tab wrapping were reset.
int16_t TemplateDecoder::readObjectStyle(PrintTemplateObject& object) {
    const int16_t first = nextCode(kCodeObjectStyle);
    // Starts from the object's own style, not the template's default one.
    TextStyle style = object.extras().textStyle;
    const int16_t next = readTextStyle(style, first);
    if (next == first && !object.hasExtras())
        object.usePlainTextStyle();
    else
        object.editExtras().textStyle = std::move(style);
    return next;
}

// Applies the style codes from the given one on; gives the first code that is
// not one of them.
int16_t TemplateDecoder::readTextStyle(TextStyle& style, int16_t code) {
    // These two are reset for each block, so they take effect when the block has no code for them;
    // the other fields keep the value passed in.
    style.defaultTab = kDefaultTabTwips;
    style.paragraphFlags &= ~kParagraphWrapTabs;
    for (;; code = nextCode(kCodeObjectStyle)) {
        switch (code) {
        case kCodeStyleBits:
            style.styleBits = static_cast<uint16_t>(word(code));
            break;
        case kCodeFaceName:
            setFaceName(style, string(code, kMaxPrintFaceName).c_str());
            break;
        case kCodeFontSize:
            style.size = word(code);
            break;
        case kCodePitchAndFamily:
            style.pitchAndFamily = static_cast<uint8_t>(word(code) & 0xFF);
            break;
        case kCodeCharSet:
            style.charSet = static_cast<uint8_t>(word(code) & 0xFF);
            break;
        case kCodeWrapTabs:
            if (word(code) & 1)
                style.paragraphFlags |= kParagraphWrapTabs;
            else
                style.paragraphFlags &= ~kParagraphWrapTabs;
            break;
        case kCodeTextColour:
            style.textColor = longWord(code);
            break;
        case kCodeFirstIndent: {
            // Older files kept a hanging indent as a negative first-line indent.
            int32_t indent = word(code);
            // A first indent of -360 becomes a left indent of 360 with the first line at 0. A left
            // indent code that follows replaces that value.
            if (indent < 0) {
                style.leftIndent = static_cast<int16_t>(-indent);
                style.firstIndent = 0;
            } else
                style.firstIndent = static_cast<int16_t>(indent);
            break;
        }
        case kCodeLeftIndent:
            style.leftIndent = word(code);
            break;
        case kCodeDefaultTab:
            style.defaultTab = word(code);
            break;
        case kCodeAngle:
            style.angle = word(code);
            break;
        case kCodeColumns:
            style.columns = word(code);
            break;
        case kCodeColumnSpacing:
            style.columnSpacing = word(code);
            break;
        case kCodeLineHeight:
            style.lineHeight = word(code);
            break;
        case kCodeJustification:
            style.justification = word(code);
            break;
        case kCodeTabCount:
            readTabStops(style);
            break;
        default:
            return code;
        }
    }
}

// Replaces the tab stops. Each stop is a run of position and kind codes up to its own end code, so
// the shortest is that end code alone: 3 stops need at least 6 bytes.
void TemplateDecoder::readTabStops(TextStyle& style) {
    int16_t count = word(kCodeTabCount);
    if (count < 0 || static_cast<std::size_t>(count) * kMinimumTabStopBytes > in_.remaining())
        readError(kCodeTabCount);
    style.tabStops.clear();
    style.tabStops.reserve(static_cast<std::size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
        TabStop& stop = style.tabStops.emplace_back();
        // Either code may be missing, leaving the field's default, or repeated, in which case the
        // last one counts.
        for (int16_t code = nextCode(kCodeTabCount); code != kCodeEndOfTab; code = nextCode(code)) {
            if (code == kCodeTabPosition)
                stop.position = word(code);
            else if (code == kCodeTabKind)
                stop.kind = word(code);
            else
                damaged("Bad pcode found in tab list.");
        }
    }
}

} // namespace

// Turns decoding errors into one message and a null result. The size check sits inside the try so
// that it is reported the same way.
std::unique_ptr<PrintTemplate> decodePrintTemplate(std::string_view bytes,
                                                   const std::string& displayName) {
    try {
        if (bytes.size() > kMaxPrintTemplateBytes)
            throw TemplateReadError{tooLargeMessage(displayName), false};
        return TemplateDecoder(bytes, displayName).decode();
    } catch (const TemplateReadError& error) {
        if (error.damaged)
            reportDamagedFile(displayName, error.message);
        else
            showMessage("%s", error.message.c_str());
        return nullptr;
    }
}

std::unique_ptr<PrintTemplate> readPrintTemplate(std::FILE* file, const std::string& displayName) {
    // A byte past the bound is enough to refuse the file.
    constexpr std::size_t kLimit = kMaxPrintTemplateBytes + 1;
    std::string bytes;
    // Room for the whole file at once, so that reading it copies nothing.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        // The size is only a hint: without it the string grows as the loop appends.
        if (const long size = std::ftell(file); size > 0)
            bytes.reserve(std::min(static_cast<std::size_t>(size), kLimit));
    }
    char buffer[65536];
    // Undoes the seek to the end and also clears the stream's error flag, so the ferror below
    // speaks of the reads alone.
    std::rewind(file);
    // A request never exceeds what is missing to the limit, so the text ends at most one byte past
    // the allowed size.
    for (std::size_t got;
         bytes.size() < kLimit &&
         (got = std::fread(buffer, 1, std::min(sizeof buffer, kLimit - bytes.size()), file)) > 0;)
        bytes.append(buffer, got);
    if (std::ferror(file)) {
        showMessage("Error reading print template %s (pcode %d)", displayName.c_str(), -1);
        return nullptr;
    }
    return decodePrintTemplate(bytes, displayName);
}
