#pragma once
// What a picture reference of a print template shows for a character sheet:
// the picture of one of the sheet's dialog fields, or a picture file named
// by the reference itself, by a formula or by an edit field.

#include "sheet/picture_record.h"

struct CharacterSheet;
struct PrintTemplateObject;

enum PictureReferenceKind : int32_t {
    kReferenceSheetPicture = 0, // "dialog:field", a picture or display field
    kReferenceFileName = 1,     // the text is the file
    kReferenceExpression = 2,   // a formula that gives the file
    kReferenceFieldName = 3,    // "dialog:field", an edit field holding the file
};

struct ReferencedPicture {
    // False leaves the object's frame on paper.
    bool drawn = false;
    // Empty while drawn: a blank sheet prints no sheet pictures.
    PictureRecord picture;
};

// The picture the reference names; when it names none, its default file.
// A relative file name is taken under the source directory; only files inside
// the source directory or the sheet's own directory are read.
ReferencedPicture resolvePictureReference(CharacterSheet& sheet,
                                          const PrintTemplateObject& reference);
