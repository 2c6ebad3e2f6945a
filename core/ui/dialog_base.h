#pragma once
// The base class of the program's dialogs: a dialog template, its owner and
// help context, and virtual handlers that derived dialogs override. Every
// message the handlers do not take goes on to commonDlgProc.

#include "core/ui/dialog_layout.h"

#include <windows.h>

#include <memory>
#include <string>

class DialogBase {
  public:
    // helpContext 0 or negative: the dialog has no help of its own.
    DialogBase(const char* templateName, HWND parent, int helpContext);
    virtual ~DialogBase();
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Runs the dialog modally; the id it ended with, -1 when it cannot open.
    INT_PTR doModal();
    // Creates the dialog modeless; the object must outlive the window.
    HWND create();

    HWND getWindow() const { return window_; }
    HWND getItem(int id) const { return GetDlgItem(window_, id); }
    void end(INT_PTR result) { EndDialog(window_, result); }
    void setItemText(int id, const std::string& text) {
        SetDlgItemTextA(window_, id, text.c_str());
    }
    void getItemText(int id, std::string& text) const;
    UINT getCheck(int id) const { return IsDlgButtonChecked(window_, id); }
    void setCheck(int id, UINT state) { CheckDlgButton(window_, id, state); }
    void activateDialog() { SetActiveWindow(window_); }
    void centerDialog();
    void setDefaultButton(int& currentId, int newId);
    // With a zero-terminated list of layout words, makes the dialog resizable by it;
    // with null, removes the layout.
    void enableLayout(const unsigned* layoutWords);
    DialogLayout* layout() const { return layout_.get(); }

    // Lengths in edit fields, shown with their unit (see core/measurement.h).
    void setMeasurement(HWND edit, double value, int unit);
    void getMeasurement(HWND edit, double& value, int unit) const;
    void stepMeasurement(HWND edit, int steps, double stepSize, int unit, double minimum,
                         double maximum);

    static INT_PTR CALLBACK dialogBaseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    virtual INT_PTR onActivate(int state, int minimized, HWND other);
    virtual BOOL onInitDialog();
    virtual INT_PTR onCompareItem(WPARAM wParam, LPARAM lParam);
    // Non-zero: the command is handled. The default ends the dialog on OK and
    // Cancel and takes every id.
    virtual BOOL onCommand(int id, WPARAM wParam, LPARAM lParam);
    virtual INT_PTR onGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    virtual INT_PTR onSize(WPARAM wParam, LPARAM lParam);
    virtual INT_PTR onMove(int x, int y);
    virtual void onDestroy();
    virtual void onDrawItem(const DRAWITEMSTRUCT& item);
    virtual INT_PTR onNotify(WPARAM wParam, LPARAM lParam);
    virtual INT_PTR onSetFocus(HWND losing);
    virtual INT_PTR onKillFocus(HWND gaining);
    // Draws one list-box entry's text; onDrawItem has set the colours.
    virtual void drawListItem(const DRAWITEMSTRUCT& item);
    virtual void onMeasureItem(MEASUREITEMSTRUCT& item);

    HWND window_ = nullptr;
    HWND parent_;
    std::string templateName_;
    int helpContext_;

  private:
    INT_PTR route(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR passOn(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR layoutOrPassOn(UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<DialogLayout> layout_;
};
