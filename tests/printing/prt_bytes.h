#pragma once
// Print templates made code by code for tests: the head every file starts
// with, then whatever codes a test writes.

#include "printing/print_codes.h"
#include "printing/print_template.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class PrtBytes {
  public:
    PrtBytes() { head(); }
    PrtBytes& code(int value) {
        out_.word(value);
        return *this;
    }
    PrtBytes& longWord(uint32_t value) {
        out_.longWord(value);
        return *this;
    }
    PrtBytes& string(const std::string& text) {
        out_.string(text);
        return *this;
    }
    PrtBytes& object(int type) { return code(kCodeObjectType).code(type).points(); }
    PrtBytes& points() { return code(kCodeObjectPoints).code(0).code(0).code(100).code(100); }
    const std::string& bytes() const { return out_.data(); }

  private:
    void head() {
        out_.word(kCodeMagic).longWord(kPrintTemplateMagic).word(kCodeVersion).word(3);
        out_.word(kCodeGameSystem).string("Emberfall");
    }
    PrintCodeWriter out_;
};

// Pages full of copies of one object, of the given type and with the given
// codes after its corners.
inline std::string pagesOfObjects(int pages, int type, std::initializer_list<int> codes = {}) {
    PrtBytes file;
    file.code(kCodePageCount).code(pages);
    for (int page = 0; page < pages; ++page) {
        file.code(kCodePageIndex).code(page).code(kCodeObjectCount).code(kMaxPageObjects);
        for (std::size_t i = 0; i < kMaxPageObjects; ++i) {
            file.object(type);
            for (int code : codes)
                file.code(code);
            file.code(kCodeEndOfObject);
        }
    }
    return file.code(kCodeEndOfFile).bytes();
}

// Pages with nothing on them, each only introduced by its index (4 bytes
// each in the file).
inline std::string emptyPages(int pages) {
    PrtBytes file;
    file.code(kCodePageCount).code(pages);
    for (int page = 0; page < pages; ++page)
        file.code(kCodePageIndex).code(page);
    return file.code(kCodeEndOfFile).bytes();
}

// Pages full of the smallest objects (16 bytes each in the file).
inline std::string pagesOfRectangles(int pages) {
    return pagesOfObjects(pages, kObjectRectangle);
}
