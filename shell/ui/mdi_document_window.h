#pragma once
// A document in an MDI child window that is not a character sheet: its
// title, path, modified and untitled state, Save and Save As, the close
// question and the commands every such document answers. A kind derives
// from it and fills in how its contents are shown, read and written.

#include <windows.h>

#include <shellapi.h>

#include <string>

class MdiDocumentWindow {
  public:
    MdiDocumentWindow() = default;
    virtual ~MdiDocumentWindow() = default;
    MdiDocumentWindow(const MdiDocumentWindow&) = delete;
    MdiDocumentWindow& operator=(const MdiDocumentWindow&) = delete;

    // Makes the window and, unless untitled, loads the file; the window, or
    // null (the object then stays the caller's).
    HWND create(const std::string& title, const std::string& path, bool untitled,
                const char* className, const RECT* place);

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool save();
    bool saveAs();
    void setModified() { modified_ = true; }

    HWND window() const { return window_; }
    bool modified() const { return modified_; }
    bool untitled() const { return untitled_; }
    const std::string& title() const { return title_; }
    const std::string& path() const { return path_; }

    virtual void recordRecentFile();
    virtual void createChildren(HWND window) { window_ = window; }

  protected:
    virtual void copy() = 0;
    virtual void cut() = 0;
    virtual void clear() = 0;
    virtual void paste() = 0;
    virtual void updateMenu(HMENU menu) = 0;
    virtual void installMenu() = 0;
    // False for commands the kind leaves to handleCommand.
    virtual bool command(WPARAM wParam, LPARAM lParam) = 0;
    virtual void help() {}
    virtual LRESULT dropFiles(HDROP) { return TRUE; }
    virtual void takeFocus() {}
    virtual void resize(int, int) {}
    virtual bool load() = 0;
    virtual bool write(const std::string& path) = 0;
    virtual const char* saveAsTitle() const = 0;
    // Pairs of description and pattern, each ended by a zero byte.
    virtual const char* saveAsFilter() const = 0;
    virtual const char* defaultExtension() const = 0;
    virtual DWORD saveAsHelpContext() const = 0;

    // The commands every document answers; the others go to the frame.
    void handleCommand(WPARAM wParam, LPARAM lParam);

  private:
    bool mayClose();
    void onActivate(bool activated);

    bool modified_ = false;
    HWND window_ = nullptr;
    bool untitled_ = true;
    std::string title_;
    std::string path_;
};

// The window procedure of document classes: the object comes as the MDI
// creation parameter and is deleted with its window.
LRESULT CALLBACK documentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The document of a window; null for other windows.
MdiDocumentWindow* documentOf(HWND window);
