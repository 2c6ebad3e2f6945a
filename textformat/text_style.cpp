/*
 * Copies and clears text styles and sets their face name, reporting a failed copy to the user
 * instead of throwing.
 */
#include "textformat/text_style.h"

#include "core/host.h"
#include "core/string_ids.h"

#include <cstring>
#include <new>

int copyTextStyle(TextStyle& destination, const TextStyle& source) {
    if (&destination == &source)
        return 1;
    try {
        // Built in full before the move, so a failed allocation never leaves the destination half
        // written.
        TextStyle copy = source;
        destination = std::move(copy);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
    return 1;
}

void freeTextStyle(TextStyle& style) {
    style.tabStops = {};
    style.vlines = {};
}

void setFaceName(TextStyle& style, const char* face) {
    std::strncpy(style.faceName, face, kFaceNameSize - 1);
    style.faceName[kFaceNameSize - 1] = '\0';
}
