#pragma once
// The id of the data sheet an item came from ("dsid"): at most four
// characters, held in place since every item of a sheet carries one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t kMaxDataSheetId = 4;

class DataSheetId {
  public:
    DataSheetId() = default;
    // Keeps the first kMaxDataSheetId characters.
    DataSheetId(std::string_view text) { *this = text; }
    DataSheetId& operator=(std::string_view text) {
        size_ = static_cast<uint8_t>(std::min(text.size(), kMaxDataSheetId));
        std::copy_n(text.data(), size_, chars_);
        return *this;
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {chars_, size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }

    friend bool operator==(const DataSheetId& a, const DataSheetId& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const DataSheetId& a, std::string_view b) { return a.view() == b; }

  private:
    char chars_[kMaxDataSheetId] = {};
    uint8_t size_ = 0;
};
