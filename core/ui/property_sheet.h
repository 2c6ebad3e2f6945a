#pragma once
// Modal property sheets of the common controls, built from page objects. A
// page class supplies its template, tab title and help context and answers
// its commands and the page notifications; the sheet owns its pages.

#include <windows.h>

#include <commctrl.h>

// The system's macro for PropertySheetA would rename the class below; the
// program calls the A function by its own name.
#undef PropertySheet

#include <memory>
#include <string>
#include <vector>

class PropertyPage {
  public:
    // No title: the template's caption names the tab. Help context -1: the
    // page has no help. extraFlags are further PSP_ flags.
    PropertyPage(const char* title, const char* templateName, int helpContext,
                 DWORD extraFlags = 0);
    virtual ~PropertyPage() = default;
    // The page's description points into the object.
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    // The page's description, as handed to the system.
    const PROPSHEETPAGEA& pageStruct() const { return page_; }

    static INT_PTR CALLBACK propertyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    virtual INT_PTR onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL onInitDialog(HWND page);
    // What the page procedure returns for PSN_KILLACTIVE and PSN_SETACTIVE: a
    // page that refuses to be left (or entered) puts its answer in
    // DWLP_MSGRESULT and returns TRUE.
    virtual INT_PTR onKillActive(HWND page) = 0;
    virtual INT_PTR onSetActive(HWND page) = 0;
    // Opens the page's help context, unless it has none.
    virtual INT_PTR onHelp(HWND page);

    int helpContext_;

  private:
    std::string title_;
    std::string templateName_;
    PROPSHEETPAGEA page_{};
};

class PropertySheet {
  public:
    PropertySheet(HWND parent, std::string caption);
    virtual ~PropertySheet() = default;
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    void addPage(std::unique_ptr<PropertyPage> page);
    // Shows the sheet modally, on its first page: positive after OK, 0 after
    // Cancel, -1 when it cannot be shown.
    virtual INT_PTR run();

  private:
    HWND parent_;
    std::string caption_;
    std::vector<std::unique_ptr<PropertyPage>> pages_;
};
