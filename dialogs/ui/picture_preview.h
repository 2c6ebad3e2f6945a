#pragma once
// A static control of a dialog turned into a preview of a picture file: it
// shows the picture scaled to fit, or a line saying why there is none.

#include "core/ui/subclassed_window.h"
#include "sheet/picture_record.h"

#include <string>

class PicturePreview : public SubclassedWindow {
  public:
    explicit PicturePreview(HWND control) : SubclassedWindow(control) {}

    // Shows the picture file; null clears the picture and keeps the line.
    // A file that is no picture shows "Cannot read picture file: NAME"; a
    // folder shows nothing.
    void load(const char* path);
    // Shows no picture and the unreadable-file line for the name.
    void refuse(const std::string& name);
    const PictureRecord& picture() const { return picture_; }
    const std::string& message() const { return message_; }

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void paint(HWND window);

    PictureRecord picture_;
    std::string message_;
};
