#pragma once
// Reading back what the test printer (tools/test-printer.sh) made of a
// printed document: its PDF file, read by poppler's own tools.

#include <optional>
#include <string>
#include <vector>

struct PrintedDocument {
    int pageCount = 0;              // as pdfinfo reports it
    std::vector<std::string> pages; // each page's text, as pdftotext lays it out
};

// A document name no earlier print of this machine has used, so that its
// PDF file can be told from the others.
std::string uniqueDocumentName(const std::string& stem);

// Waits until the document's PDF file arrives (at most the timeout) and reads
// it; the file is deleted. Nothing when no file came.
std::optional<PrintedDocument> readPrintedDocument(const std::string& documentName,
                                                   unsigned timeoutMs = 60000);

// pdftotext keeps the layout's blanks and reads the printed hyphen as a soft
// hyphen: the text with each run of blanks made one and hyphens as typed, so
// that words can be compared.
std::string squeezedPrintedText(const std::string& text);
