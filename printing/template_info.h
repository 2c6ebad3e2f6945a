#pragma once
// A print template's information as its dialog shows and edits it: game
// system, sheet type, level, include file, description, orientation, the
// print switches and the form size, with the checks made before storing.

#include "core/measurement.h"
#include "printing/print_template.h"

#include <cstddef>
#include <string>

constexpr std::size_t kTemplateNameLimit = 23; // game system and sheet type

struct TemplateInfoFields {
    std::string gameSystem;
    std::string sheetType;
    std::string level;
    std::string includeFile;
    std::string description;
    bool inhibitDetails = false;
    bool landscape = false;
    bool promptForMargins = false;
    // Lengths in the unit; both empty when the template has no form size.
    std::string formWidth;
    std::string formHeight;
};

enum class TemplateInfoProblem { none, badLevel, badFormWidth, badFormHeight };

// What the dialog shows for the template, lengths in the unit
// (MeasurementUnit).
TemplateInfoFields templateInfoOf(const PrintTemplate& printTemplate, int unit);

// Checks every field, then stores them all or nothing. A form size is read
// only when both lengths are given, else it is cleared. The template is
// marked modified when anything saved with it changed, except the two print
// switches.
TemplateInfoProblem storeTemplateInfo(PrintTemplate& printTemplate,
                                      const TemplateInfoFields& fields, int unit);

std::size_t countTemplateObjects(const PrintTemplate& printTemplate);
