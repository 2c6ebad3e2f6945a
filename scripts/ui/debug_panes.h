#pragma once
// The debugger's three custom windows: the source view, the variable view
// and the split bar between them. Each object lives as long as its window:
// the window procedure deletes it when the window goes.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class ScriptDebugger;
struct SymbolTable;

class DebugPane {
  public:
    virtual ~DebugPane() = default;
    DebugPane(const DebugPane&) = delete;
    DebugPane& operator=(const DebugPane&) = delete;
    HWND window() const { return window_; }

  protected:
    explicit DebugPane(HWND parent) : parent_(parent) {}
    // Creates the window of the class with the object as its creation
    // parameter; the window then owns the object. Null on failure (the object
    // is gone then too).
    static HWND createWindow(std::unique_ptr<DebugPane> pane, const char* className, HCURSOR cursor,
                             HBRUSH background, DWORD style, const RECT& rect, int id);

    virtual LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void paint(HDC) {}
    virtual void onLeftButtonDown(int, int) {}
    virtual void onLeftButtonUp(int, int) {}
    virtual void onLeftDoubleClick(int, int) {}
    virtual void onMouseMove(int, int) {}
    virtual void onRightButtonDown(int, int) {}
    virtual void onSize() { updateScrollRange(); }
    virtual void onBeforeScroll() {}
    // Page Up, Page Down, End, Home, Up and Down scroll.
    bool keyboardScroll(WPARAM key);
    void verticalScroll(int request, int thumb);
    // The scroll range runs from 0 to lineCount().
    virtual int scrollLines() const { return 0; }
    void updateScrollRange();
    int visibleLines() const;

    HWND window_ = nullptr;
    HWND parent_;
    int topLine_ = 0;
    int lineHeight_ = 16;

  private:
    static LRESULT CALLBACK paneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The source view: the debugger's current script with line numbers,
// breakpoint marks, the execution mark and the caret line.
class TsDebugWindow : public DebugPane {
  public:
    static TsDebugWindow* create(HWND parent, ScriptDebugger& debugger, const RECT& rect, int id);
    ~TsDebugWindow() override;
    // Redraws after the script, its marks or its lines changed; scrolls the
    // execution line into view when asked.
    void refresh(bool showExecutionLine);
    void scrollLineIntoView(int line);
    void hideValueTip();
    // The word clicked at the client point and its value tip, if any.
    std::string valueTipText() const;

  protected:
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC dc) override;
    void onLeftButtonDown(int x, int y) override;
    void onLeftDoubleClick(int x, int y) override;
    void onRightButtonDown(int x, int y) override;
    void onBeforeScroll() override { hideValueTip(); }
    int scrollLines() const override;

  private:
    TsDebugWindow(HWND parent, ScriptDebugger& debugger);
    int lineAt(int y) const { return topLine_ + y / lineHeight_; }
    void showValueTip(int x, int y, const std::string& word);

    ScriptDebugger& debugger_;
    HFONT font_ = nullptr;
    int columnWidth_ = 8;
    int textLeft_ = 0;
    HWND tip_ = nullptr;
};

// The variable view: one line per symbol of a table. The lines are also the
// window's text, so that they can be read without looking at the screen.
class TsVarContext : public DebugPane {
  public:
    static TsVarContext* create(HWND parent, const RECT& rect, int id, HFONT font);
    void showTable(const SymbolTable* table);

  protected:
    void paint(HDC dc) override;
    int scrollLines() const override { return static_cast<int>(lines_.size()); }

  private:
    using DebugPane::DebugPane;
    HFONT font_ = nullptr; // the dialog's, not owned
    std::vector<std::string> lines_;
};

// The bar between the panes; a drag tells the parent the distance moved as
// a command with the bar's id.
class TsSplitBar : public DebugPane {
  public:
    static TsSplitBar* create(HWND parent, const RECT& rect, int id);

  protected:
    void onLeftButtonDown(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onLeftButtonUp(int x, int y) override;

  private:
    using DebugPane::DebugPane;
    void invertTracker();
    bool dragging_ = false;
    int dragStart_ = 0;
    int offset_ = 0;
};
