#pragma once
// How text pages are laid out: a filter's page setup, the text-file page
// setup and the form margins of a print template's job.

#include "textformat/text_style.h"

#include <cstdint>

struct PageFormat {
    int16_t leftMargin = 0; // twips
    int16_t rightMargin = 0;
    int16_t topMargin = 0;
    int16_t bottomMargin = 0;
    int32_t tabWidth = 0; // a filter's tab width
    TextStyle style;
    int32_t showFooters = 0; // text files only
};
