#pragma once
// The margins and orientation the user gave a print template's forms,
// remembered under the template's file name.

#include "printing/print_job_layout.h"

#include <string>

struct FormSettings {
    PageMargins margins; // twips
    bool landscape = false;
};

// Section "Printing\Forms\<document name>": margins default to 0, the
// orientation to the one given.
FormSettings readFormSettings(const std::string& documentName, bool defaultLandscape);
void writeFormSettings(const std::string& documentName, const FormSettings& settings);
