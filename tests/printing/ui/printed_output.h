#pragma once
// Reading back what the test printer (tools/test-printer.sh) made of a
// printed document: its PDF file, read by poppler's own tools.

#include <optional>
#include <string>
#include <vector>

// A page rendered in shades of grey, 0 black to 255 white.
struct PrintedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // row after row
    int at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height
                   ? pixels[static_cast<std::size_t>(y) * width + x]
                   : 255;
    }
};

struct PrintedDocument {
    int pageCount = 0;              // as pdfinfo reports it
    std::string title;              // the document's name, as pdfinfo reports it
    std::vector<std::string> pages; // each page's text, as pdftotext lays it out
    PrintedImage firstPage;         // when asked for, at the resolution asked
    std::vector<std::string> fonts; // the names pdffonts lists
};

// A document name no earlier print of this machine has used, so that its
// PDF file can be told from the others.
std::string uniqueDocumentName(const std::string& stem);

// Waits until the document's PDF file arrives (at most the timeout) and reads
// it; the file is deleted. Nothing when no file came. With a resolution the
// first page is rendered at it too.
std::optional<PrintedDocument> readPrintedDocument(const std::string& documentName,
                                                   unsigned timeoutMs = 60000,
                                                   int imageDotsPerInch = 0);

// Whether a font of the document has the part in its name ("Bold").
bool printedInFont(const PrintedDocument& document, const std::string& part);

// pdftotext keeps the layout's blanks and reads the printed hyphen as a soft
// hyphen: the text with each run of blanks made one and hyphens as typed, so
// that words can be compared.
std::string squeezedPrintedText(const std::string& text);
