/*
 * Runs the modal dialogs that edit page margins for filter pages, text-file pages and template
 * forms. A shared base keeps the margins in twips and turns them into text and back in the user's
 * unit; the derived dialogs add their own fields and copy the margins out on OK. The functions at
 * the end run them and pass on what was confirmed: the filter one loads the filter, edits a
 * PageFormat and writes the header back, the form one reads and keeps settings under a document
 * name.
 */
#include "printing/ui/page_setup_dialogs.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/source_files.h"
#include "core/ui/dialog_base.h"
#include "dialogs/ui/text_properties_dialog.h"
#include "filters/filter_choice.h"
#include "filters/filter_loader.h"
#include "printing/margin_measure.h"
#include "printing/ui/filter_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <array>

namespace {

// Same order as the Margins array below: showMargins and readMargins pair field i with value i, so
// both must change together.
constexpr int kMarginIds[] = {IDC_MARGIN_LEFT, IDC_MARGIN_RIGHT, IDC_MARGIN_TOP, IDC_MARGIN_BOTTOM};
using Margins = std::array<int16_t, 4>; // left, right, top, bottom in twips

// The four margin fields. Switching the unit shows the same twips again; a
// field the user did not touch keeps its exact value.
class MarginsDialog : public DialogBase {
  public:
    MarginsDialog(const char* templateName, HWND parent, int helpContext, Margins margins)
        : DialogBase(templateName, parent, helpContext), margins_(margins),
          unit_(marginUnit(preferences().measure)) {}

    const Margins& margins() const { return margins_; }

  protected:
    // Needs the dialog's window, so the derived classes call it from onInitDialog. It remembers
    // each text it shows, which is how readMargins tells an edited field from an untouched one.
    void showMargins() {
        for (std::size_t i = 0; i < 4; ++i) {
            shown_[i] = formatMargin(margins_[i], unit_);
            setItemText(kMarginIds[i], shown_[i]);
        }
        if (getItem(IDC_UNIT_INCHES))
            CheckRadioButton(window_, IDC_UNIT_INCHES, IDC_UNIT_CENTIMETRES,
                             unit_ == kUnitInches ? IDC_UNIT_INCHES : IDC_UNIT_CENTIMETRES);
    }

    // Reads the fields that changed; false after "Invalid measurement: %s"
    // (that field keeps its value).
    bool readMargins() {
        // Stops at the first field that does not read; values taken from earlier fields stay in
        // margins_, so a false result does not mean that nothing changed.
        for (std::size_t i = 0; i < 4; ++i) {
            std::string text;
            getItemText(kMarginIds[i], text);
            // Reading an untouched text back could round its value: 1000 twips is 0.69444...
            // inches, which no finite decimal gives exactly.
            if (text == shown_[i])
                continue;
            if (!parseMargin(text, unit_, margins_[i])) {
                showMessage("Invalid measurement: %s", text.c_str());
                return false;
            }
        }
        return true;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDC_UNIT_INCHES || id == IDC_UNIT_CENTIMETRES) {
            // The fields still hold text in the old unit, so they are read before unit_ changes. A
            // field that does not read is shown again with its kept value. Example: an untouched
            // margin of 1440 twips goes from 1 inch to 2.54 centimetres while margins_ stays 1440.
            readMargins();
            unit_ = id == IDC_UNIT_INCHES ? kUnitInches : kUnitCentimetres;
            // Stored at once, so the choice of unit outlasts Cancel and is what the next margins
            // dialog reads.
            preferences().measure = unit_ == kUnitInches ? 1 : 0;
            showMargins();
            return TRUE;
        }
        return DialogBase::onCommand(id, wParam, lParam);
    }

    Margins margins_;
    std::array<std::string, 4> shown_;
    int unit_;
};

Margins marginsOf(const PageFormat& format) {
    return {format.leftMargin, format.rightMargin, format.topMargin, format.bottomMargin};
}

void setMargins(PageFormat& format, const Margins& margins) {
    format.leftMargin = margins[0];
    format.rightMargin = margins[1];
    format.topMargin = margins[2];
    format.bottomMargin = margins[3];
}

// "PageSetup": the margins and, through Text Format..., the text style of a
// filter's or a data sheet's pages. Edits a copy: Cancel leaves the format
// as it was.
class PageSetupDialog : public MarginsDialog {
  public:
    PageSetupDialog(HWND parent, const std::string& name, const PageFormat& format)
        : MarginsDialog("PageSetup", parent, 146, marginsOf(format)), name_(name), format_(format) {
    }

    // Has the new margins only after OK, while a style edit reaches it at once; runPageSetup
    // therefore reads it only after IDOK.
    const PageFormat& format() const { return format_; }

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        setItemText(IDC_PAGE_FILTER_NAME, name_);
        showMargins();
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDC_PAGE_TEXT_FORMAT) {
            editTextProperties(window_, format_.style);
            return TRUE;
        }
        if (id == IDOK) {
            // A bad measurement keeps the dialog open, with the message already given, so the user
            // can correct it.
            if (readMargins()) {
                setMargins(format_, margins());
                end(IDOK);
            }
            return TRUE;
        }
        return MarginsDialog::onCommand(id, wParam, lParam);
    }

  private:
    std::string name_;
    PageFormat format_;
};

// Holds the caller's format by reference but writes to it only on OK with readable margins, so
// Cancel leaves it unchanged.
class TextPageSetupDialog : public MarginsDialog {
  public:
    TextPageSetupDialog(HWND parent, PageFormat& format)
        : MarginsDialog("TextPageSetup", parent, 227, marginsOf(format)), format_(format) {}

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        showMargins();
        setCheck(IDC_SHOW_FOOTERS, format_.showFooters ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDOK) {
            if (readMargins()) {
                setMargins(format_, margins());
                format_.showFooters = getCheck(IDC_SHOW_FOOTERS) == BST_CHECKED;
                end(IDOK);
            }
            return TRUE;
        }
        return MarginsDialog::onCommand(id, wParam, lParam);
    }

  private:
    PageFormat& format_;
};

// Unlike the other two, this one closes on OK even when a margin does not read; confirmed() then
// stays false and nothing is written to the settings.
class FormSetupDialog : public MarginsDialog {
  public:
    FormSetupDialog(HWND parent, FormSettings& settings, int32_t formWidth, int32_t formHeight)
        : MarginsDialog("FormSetup", parent, 266,
                        {static_cast<int16_t>(settings.margins.left),
                         static_cast<int16_t>(settings.margins.right),
                         static_cast<int16_t>(settings.margins.top),
                         static_cast<int16_t>(settings.margins.bottom)}),
          settings_(settings), formWidth_(formWidth), formHeight_(formHeight) {}

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        showMargins();
        setCheck(IDC_FORM_LANDSCAPE, settings_.landscape ? BST_CHECKED : BST_UNCHECKED);
        std::string size;
        if (formWidth_ >= 1 && formHeight_ >= 1) {
            char text[160];
            snprintf(text, sizeof text, "The height and width of the form is %s x %s.",
                     formatMargin(formHeight_, unit_).c_str(),
                     formatMargin(formWidth_, unit_).c_str());
            size = text;
        }
        setItemText(IDC_FORM_SIZE, size);
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id == IDOK) {
            // A field that does not read leaves the job's margins as they were.
            if (readMargins()) {
                settings_.margins = {margins()[0], margins()[1], margins()[2], margins()[3]};
                settings_.landscape = getCheck(IDC_FORM_LANDSCAPE) == BST_CHECKED;
                confirmed_ = true;
            }
            end(IDOK);
            return TRUE;
        }
        return MarginsDialog::onCommand(id, wParam, lParam);
    }

  public:
    bool confirmed() const { return confirmed_; }

  private:
    bool confirmed_ = false;
    FormSettings& settings_;
    int32_t formWidth_;
    int32_t formHeight_;
};

} // namespace

// Does nothing when no filter gets chosen, even if the choice reports success but leaves the name
// empty.
void editFilterPageSetup(HWND window, CharacterSheet& sheet) {
    // A sheet without a filter is given one first.
    if (sheet.filterFile.empty() && (!chooseSheetFilters(sheet) || sheet.filterFile.empty()))
        return;
    const std::string path = joinFilePath(shellDirectories().source, sheet.filterFile);
    FilterFile filter;
    if (!loadFilterFile(&sheet, path, filter, false)) {
        // The record is released after a failed load too, whatever was filled in by then.
        freeFilterFile(filter);
        return;
    }
    PageFormat format = filterPageFormat(filter);
    if (runPageSetup(window, sheet.filterFile, format) == 1) {
        // Only what the dialog can change goes back; the tab width in format is left alone.
        filter.margins[kMarginLeft] = format.leftMargin;
        filter.margins[kMarginRight] = format.rightMargin;
        filter.margins[kMarginTop] = format.topMargin;
        filter.margins[kMarginBottom] = format.bottomMargin;
        filter.style = format.style;
        writeFilterHeader(path, filter);
    }
    freeFilterFile(filter);
}

int runPageSetup(HWND parent, const std::string& name, PageFormat& format) {
    PageSetupDialog dialog(parent, name, format);
    if (dialog.doModal() != IDOK)
        return 0;
    format = dialog.format();
    return 1;
}

int runTextPageSetup(PageFormat& format, HWND parent) {
    TextPageSetupDialog dialog(parent, format);
    return dialog.doModal() == IDOK ? 1 : 0;
}

// Stored settings replace the caller's before the dialog is built, since it copies the margins on
// construction; the caller's orientation is passed to the read. Cancel therefore leaves the stored
// values in settings, not those passed in.
bool runFormSetup(HWND parent, const std::string& documentName, int32_t formWidth,
                  int32_t formHeight, FormSettings& settings) {
    if (!documentName.empty())
        settings = readFormSettings(documentName, settings.landscape);
    FormSetupDialog dialog(parent, settings, formWidth, formHeight);
    if (dialog.doModal() != IDOK)
        return false;
    // OK with an unreadable margin still returns true, but nothing is written under the document
    // name.
    if (dialog.confirmed() && !documentName.empty())
        writeFormSettings(documentName, settings);
    return true;
}
