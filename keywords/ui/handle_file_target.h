#pragma once
// The bytes of a keyword file through a Windows file handle.

#include "keywords/keyword_file_target.h"

#include <windows.h>

class HandleFileTarget final : public KeywordFileTarget {
  public:
    explicit HandleFileTarget(HANDLE file) : file_(file) {}
    std::int64_t read(unsigned char* data, std::size_t size) override;
    std::int64_t write(const unsigned char* data, std::size_t size) override;
    std::int64_t remaining() override;

  private:
    HANDLE file_; // not owned
};
