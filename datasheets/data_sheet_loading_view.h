#pragma once
// The small window that shows a data sheet's title, copyright and logo while
// it loads. Reading asks the host for it; the program's host has the real
// window, and a host without one shows nothing.

#include <chrono>
#include <string>

class DataSheetLoadingView {
  public:
    virtual ~DataSheetLoadingView() = default;
    // Creates the window hidden, with the data sheet's name as its title.
    virtual void open(const std::string& dataSheetName) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setCopyright(const std::string& copyright) = 0;
    // Loads the picture from the source directory and lays the window out.
    virtual void setLogo(const std::string& fileName) = 0;
    // Shows the window on top (the first call only has an effect).
    virtual void show() = 0;
    // Dispatches the window messages waiting, when start-up has finished.
    virtual void dispatchMessages() = 0;
    // Waits until the time; after start-up messages are dispatched meanwhile
    // and a click or key press ends the wait at once.
    virtual void waitUntil(std::chrono::steady_clock::time_point end) = 0;
    // Destroys the window and frees the picture.
    virtual void close() = 0;
};
