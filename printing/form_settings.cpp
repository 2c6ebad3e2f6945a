/*
 * Reads and writes a template's form margins and orientation, one settings section per document
 * name. Both functions build the section with formSection and must use the same keys, or stored
 * values would read back as defaults.
 */
#include "printing/form_settings.h"

#include "core/settings_store.h"

namespace {

std::string formSection(const std::string& documentName) {
    return "Printing\\Forms\\" + documentName;
}

} // namespace

FormSettings readFormSettings(const std::string& documentName, bool defaultLandscape) {
    SettingsBatch settings;
    std::string section = formSection(documentName);
    FormSettings form;
    form.margins.left = static_cast<int32_t>(readSettingInt(settings, section, "LeftMargin", 0));
    form.margins.right = static_cast<int32_t>(readSettingInt(settings, section, "RightMargin", 0));
    form.margins.top = static_cast<int32_t>(readSettingInt(settings, section, "TopMargin", 0));
    form.margins.bottom =
        static_cast<int32_t>(readSettingInt(settings, section, "BottomMargin", 0));
    // The caller's orientation counts only while none is stored; after that the stored number
    // decides, nonzero meaning landscape.
    form.landscape = readSettingInt(settings, section, "Landscape", defaultLandscape ? 1 : 0) != 0;
    return form;
}

void writeFormSettings(const std::string& documentName, const FormSettings& form) {
    SettingsBatch settings;
    std::string section = formSection(documentName);
    // Margins go out in twips, unconverted, so reading them back gives exactly the same values.
    writeSettingInt(settings, section, "LeftMargin", form.margins.left);
    writeSettingInt(settings, section, "RightMargin", form.margins.right);
    writeSettingInt(settings, section, "TopMargin", form.margins.top);
    writeSettingInt(settings, section, "BottomMargin", form.margins.bottom);
    writeSettingInt(settings, section, "Landscape", form.landscape ? 1 : 0);
}
