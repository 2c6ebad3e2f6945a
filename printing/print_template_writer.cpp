/*
 * Turns a print template into a stream of codes, most of them followed by a value.
 * encodePrintTemplate builds the whole stream in memory: header, then the pages with their
 * objects, then an end code. The helpers all append to the one PrintCodeWriter they are handed, so
 * the order of calls is the order of the bytes. Items that are unset are often left out
 * altogether, which makes the code before a value the only sign of what it is. writePrintTemplate
 * and savePrintTemplateFile differ only in where the finished bytes go and in what they update
 * afterwards.
 */
#include "printing/print_template_writer.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/safe_replace.h"
#include "printing/print_codes.h"

namespace {

// Shared by the template's defaults and by each object, so a change here alters both places in the
// stream. The three flags go out as bare codes: the code's presence is the value.
void writeAttributes(PrintCodeWriter& out, const ObjectAttributes& attributes) {
    if (attributes.flags & kAttributeFilled)
        out.code(kCodeFilled);
    if (attributes.flags & kAttributeFramed)
        out.code(kCodeFramed);
    if (attributes.flags & kAttributeRuled)
        out.code(kCodeRuled);
    out.code(kCodePenWidth).word(attributes.penWidthTwips);
    out.code(kCodeFillColour).longWord(attributes.fillColor);
    out.code(kCodeLineColour).longWord(attributes.lineColor);
    // A single cell is left implied. A grid of 3 across and 1 down writes the across code with 3
    // and no down code.
    if (cellsAcross(attributes) > 1)
        out.code(kCodeCellsAcross).word(cellsAcross(attributes));
    if (cellsDown(attributes) > 1)
        out.code(kCodeCellsDown).word(cellsDown(attributes));
}

void writeTextStyle(PrintCodeWriter& out, const TextStyle& style) {
    out.code(kCodeStyleBits).word(style.styleBits);
    // The cut is made on a view, so the template keeps its full name; substr from 0 is valid for a
    // short or empty name too.
    out.code(kCodeFaceName).string(std::string_view(style.faceName).substr(0, kMaxPrintFaceName));
    out.code(kCodeFontSize).word(style.size);
    out.code(kCodePitchAndFamily).word(style.pitchAndFamily);
    out.code(kCodeCharSet).word(style.charSet);
    // Only this one bit of the paragraph flags is stored, reduced to 1 or 0 whatever its position
    // in the word.
    out.code(kCodeWrapTabs).word((style.paragraphFlags & kParagraphWrapTabs) ? 1 : 0);
    out.code(kCodeTextColour).longWord(style.textColor);
    out.code(kCodeFirstIndent).word(style.firstIndent);
    out.code(kCodeLeftIndent).word(style.leftIndent);
    out.code(kCodeDefaultTab).word(style.defaultTab);
    out.code(kCodeAngle).word(style.angle);
    out.code(kCodeColumns).word(style.columns);
    out.code(kCodeColumnSpacing).word(style.columnSpacing);
    out.code(kCodeLineHeight).word(style.lineHeight);
    out.code(kCodeJustification).word(style.justification);
    // The count precedes the stops and each stop closes with its own end code: two stops give the
    // count 2, then position, kind and end twice. Without stops not even a zero count is written.
    if (!style.tabStops.empty()) {
        out.code(kCodeTabCount).word(static_cast<int32_t>(style.tabStops.size()));
        for (const TabStop& stop : style.tabStops)
            out.code(kCodeTabPosition)
                .word(stop.position)
                .code(kCodeTabKind)
                .word(stop.kind)
                .code(kCodeEndOfTab);
    }
}

void writeTextBoxData(PrintCodeWriter& out, const PrintTemplateObject& object) {
    const PrintObjectExtras& extras = object.extras();
    out.code(kCodeObjectStyle);
    writeTextStyle(out, extras.textStyle);
    // An id of 0 stands for no link and writes nothing; the same test guards the two ids below.
    if (extras.textBoxId != 0)
        out.code(kCodeTextBoxId).longWord(static_cast<uint32_t>(extras.textBoxId));
    if (extras.secondLinkId != 0)
        out.code(kCodeSecondLinkId).longWord(static_cast<uint32_t>(extras.secondLinkId));
    if (extras.nextBoxId != 0)
        out.code(kCodeNextBoxId).longWord(static_cast<uint32_t>(extras.nextBoxId));
    // Presence is tested, not length, so a tag that is set but empty still goes out.
    if (extras.continuationTag)
        out.code(kCodeContinuationTag).string(*extras.continuationTag);
    if (object.textFlags & kTextContinuationBox)
        out.code(kCodeContinuationBox).word(1);
}

// The type goes first and the end code last; what lies between depends on the type, so a new kind
// of object needs its own case in the switch to have its data kept.
void writeObject(PrintCodeWriter& out, const PrintTemplateObject& object) {
    const PrintObjectExtras& extras = object.extras();
    out.code(kCodeObjectType).word(object.type);
    // One code covers all four coordinates, so their order, x1, y1, x2, y2, is the only thing that
    // tells them apart.
    out.code(kCodeObjectPoints).word(object.x1).word(object.y1).word(object.x2).word(object.y2);
    out.code(kCodeObjectAttributes);
    writeAttributes(out, object.attributes);
    // Text held by an object of another type is not written.
    if (extras.text && (object.isTextType() || object.type == kObjectPictureReference))
        out.code(kCodeObjectText).string(*extras.text);
    switch (object.type) {
    case kObjectTextBox:
    case kObjectText:
        writeTextBoxData(out, object);
        break;
    case kObjectMetafile:
        out.code(kCodeMappingMode).word(extras.mappingMode);
        out.code(kCodeMetafileXExtent).word(extras.xExtent);
        out.code(kCodeMetafileYExtent).word(extras.yExtent);
        // The length goes before the raw bytes because they may contain any value, including one
        // that equals a code.
        out.code(kCodeMetafileBits)
            .longWord(static_cast<uint32_t>(extras.metafileBits.size()))
            .bytes(extras.metafileBits);
        break;
    case kObjectBitmap:
        out.code(kCodePictureType).word(extras.picture.type);
        out.code(kCodePictureWidth).word(extras.picture.width);
        out.code(kCodePictureHeight).word(extras.picture.height);
        out.code(kCodePictureDepth).word(extras.picture.bitsPerPixel);
        out.code(kCodePictureBytes)
            .longWord(static_cast<uint32_t>(extras.picture.bytes.size()))
            .bytes(extras.picture.bytes);
        break;
    case kObjectPictureReference:
        out.code(kCodeReferenceKind).word(extras.referenceKind);
        if (extras.defaultFileName)
            out.code(kCodeDefaultFileName).string(*extras.defaultFileName);
        break;
    case kObjectRoundRectangle:
        out.code(kCodeCornerWidth).word(object.cornerWidth);
        out.code(kCodeCornerHeight).word(object.cornerHeight);
        break;
    case kObjectPolygon:
        out.code(kCodeSides).word(object.sides);
        out.code(kCodeRotation).word(object.rotation);
        break;
    // Other types have no data of their own but still get the end code below.
    default:
        break;
    }
    out.code(kCodeEndOfObject);
}

// The magic number and version lead the stream, ahead of anything whose layout could depend on
// them.
void writeHeader(PrintCodeWriter& out, const PrintTemplate& written) {
    out.code(kCodeMagic).longWord(kPrintTemplateMagic);
    out.code(kCodeVersion).word(kPrintTemplateVersion);
    if (written.description)
        out.code(kCodeDescription).string(*written.description);
    out.code(kCodeGameSystem)
        .string(std::string_view(written.gameSystem).substr(0, kMaxGameSystemName));
    out.code(kCodeLevel).word(written.level);
    out.code(kCodeSheetType).string(std::string_view(written.sheetType).substr(0, kMaxSheetType));
    out.code(kCodeProgramVersion).word(kPrintProgramVersion);
    out.code(kCodeDefaultAttributes);
    writeAttributes(out, written.defaultAttributes);
    out.code(kCodeDefaultStyle);
    writeTextStyle(out, written.defaultTextStyle);
    if (written.includeFile)
        out.code(kCodeIncludeFile).string(*written.includeFile);
    if (written.flags & kTemplateInhibitDetails)
        out.code(kCodeInhibitDetails);
    if (written.flags & kTemplateLandscape)
        out.code(kCodeLandscape);
    // Width and height are written as a pair or not at all: a width of 12240 with a height of 0
    // writes neither.
    if (written.formWidth > 0 && written.formHeight > 0) {
        out.code(kCodeFormWidth).word(written.formWidth);
        out.code(kCodeFormHeight).word(written.formHeight);
    }
    if (written.promptForMargins != 0)
        out.code(kCodeMarginPrompt).word(written.promptForMargins);
    // One code and a count introduce the colours, which follow as bare long words with no code
    // between them.
    out.code(kCodeCustomColours).word(static_cast<int32_t>(kCustomColourCount));
    for (uint32_t colour : written.customColours)
        out.longWord(colour);
    out.code(kCodeTextBoxCounter).longWord(static_cast<uint32_t>(written.textBoxCounter));
}

} // namespace

std::string encodePrintTemplate(const PrintTemplate& written) {
    PrintCodeWriter out;
    writeHeader(out, written);
    out.code(kCodePageCount).word(static_cast<int32_t>(written.pages.size()));
    // Each page carries its own index, counted from 0, so three pages are marked 0, 1 and 2 in the
    // order they are held.
    for (std::size_t index = 0; index < written.pages.size(); ++index) {
        const PrintTemplatePage& page = written.pages[index];
        out.code(kCodePageIndex).word(static_cast<int32_t>(index));
        out.code(kCodePageType).word(page.type);
        if (const std::optional<std::string> name = page.name())
            out.code(kCodePageName).string(*name);
        if (page.backgroundPageName())
            out.code(kCodeBackgroundPage).string(*page.backgroundPageName());
        if (page.expression())
            out.code(kCodePageExpression).string(*page.expression());
        // The count and the loop below read the same list, which keeps the number written equal to
        // the objects that follow.
        out.code(kCodeObjectCount).word(static_cast<int32_t>(page.objects().size()));
        for (const auto& object : page.objects())
            writeObject(out, *object);
    }
    out.code(kCodeEndOfFile);
    return out.data();
}

// The flush is part of the test because fwrite may only have filled a buffer, and a full disk can
// show up first when it is emptied. The file stays open for the caller, and after a failure it may
// hold part of the stream.
int writePrintTemplate(const PrintTemplate& written, std::FILE* file) {
    std::string bytes = encodePrintTemplate(written);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        showMessage("Error writing print template %s", written.name.c_str());
        return -1;
    }
    return 0;
}

// Success is 1 here but 0 in writePrintTemplate, so the two results cannot be tested the same way.
int savePrintTemplateFile(PrintTemplate& saved, const std::string& path) {
    std::string bytes = encodePrintTemplate(saved);
    // Print templates are kept without a backup copy.
    if (!replaceFileSafely(
            path, [&](FileWriter& writer) { return writer.write(bytes); }, BackupCopy::never))
        return 0;
    // Path, name and flags change only once the file is replaced; after a failed save the template
    // still counts as modified and keeps its old name.
    saved.path = path;
    saved.name = std::string(fileNamePart(path));
    saved.flags &= ~(kTemplateModified | kTemplateUntitled);
    return 1;
}
