#pragma once
// What the program's text windows share: a rich-edit control filling an MDI
// child, its title, whether it was changed, and the editing commands. The
// window procedure is one for every kind; the kinds differ in how their text
// comes in and goes out.

#include <windows.h>

#include <string>

constexpr int kTextEditorControlId = 100;
constexpr LRESULT kMaxEditorText = 1000000;

// The rich-edit window class: the newer library's, or the older one's.
const char* richEditClass();

class TextEditorBase {
  public:
    TextEditorBase();
    virtual ~TextEditorBase();
    TextEditorBase(const TextEditorBase&) = delete;
    TextEditorBase& operator=(const TextEditorBase&) = delete;

    // Creates the window with the text (none: empty) at the place (left,
    // top, width, height; none: the system's default); the window, or null
    // after a message (the object is then the caller's to delete).
    HWND openWindow(const std::string* text, const std::string& title, const char* className,
                    const RECT* place = nullptr);

    HWND window() const { return window_; }
    HWND control() const { return control_; }
    bool modified() const { return modified_; }
    const std::string& title() const { return title_; }

    virtual void setModified(bool on);
    // The window is going: what it edits keeps the text.
    virtual void close() {}
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    friend LRESULT CALLBACK textEditorWndProc(HWND, UINT, WPARAM, LPARAM);

    virtual bool createChildren(HWND window) = 0;
    // Puts the text into the control; false when it cannot be read.
    virtual bool streamIn(const std::string& text) = 0;
    // The control's text as the kind keeps it.
    virtual bool streamOut(std::string& text) = 0;
    virtual bool command(WPARAM wParam, LPARAM lParam);
    virtual void updateMenu(HMENU menu);
    // Nothing selected: the caret's whole line.
    virtual void copy();
    // A whole line copied goes in below the caret's line.
    virtual void paste();

    // The control, filling the client area; false after a message. Lines
    // wrap at the window's width unless the style asks for horizontal
    // scrolling.
    bool createControl(HWND window, DWORD extraStyle);
    // Plain text or RTF through the control's stream calls.
    bool streamTextIn(const std::string& text, UINT format);
    bool streamTextOut(std::string& text, UINT format);
    // The new title, shown at once.
    void setTitle(const std::string& title);
    // The title the next refresh-title message shows.
    void storeTitle(const std::string& title) { title_ = title; }
    void setModifiedFlag(bool on) { modified_ = on; }
    bool loading() const { return loading_; }
    // The font dialog on the editor font; a chosen font is kept for every
    // editor to come and shown at once.
    void changeFont();

  private:
    void deleteLineOrSelection();
    void onActivate(bool activated);

    bool loading_ = true;
    HWND window_ = nullptr;
    bool modified_ = false;
    HWND control_ = nullptr;
    HFONT font_ = nullptr;
    std::string title_;
};

// Of every text window class: the editor comes as the MDI creation
// parameter and is deleted with its window.
LRESULT CALLBACK textEditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the control is of the newer rich-edit library, the one with the
// paragraph formats that the paragraph dialog sets.
bool hasParagraphFormats(HWND control);

// The editor of a text window; null for other windows.
TextEditorBase* textEditorOf(HWND window);
