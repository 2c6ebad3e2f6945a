#pragma once
// Where the running script is, as its messages name it: the script's name and
// line. A statement that reads another file (include, exec) moves the place
// into that file; it keeps the place it came from and goes back to it once the
// other file has been read. After a failure it does not go back: the message
// then names the file and line where the fault is.

#include <cstdint>
#include <string>

struct ScriptRunState;

class SavedScriptPlace {
  public:
    explicit SavedScriptPlace(ScriptRunState& state);

    // Back to the place kept.
    void restore() const;

  private:
    ScriptRunState& state_;
    std::string scriptName_;
    int32_t line_;
};
