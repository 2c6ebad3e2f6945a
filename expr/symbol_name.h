#pragma once
// The name of a symbol. A sheet holds two symbols an item and nearly every
// name is short, so a name is 16 bytes: up to 15 characters in place, a
// longer one in a block of its own. The last byte tells which: for a name in
// place it counts the unused bytes, which are zero, so that a name of 15
// characters ends on it as on a terminating zero.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class SymbolName {
  public:
    SymbolName() noexcept { clearInPlace(); }
    // Throws bad_alloc.
    explicit SymbolName(std::string_view text) { assign(text); }
    SymbolName(const SymbolName& other) { assign(other.view()); }
    SymbolName(SymbolName&& other) noexcept { takeFrom(other); }
    SymbolName& operator=(const SymbolName& other);
    SymbolName& operator=(SymbolName&& other) noexcept {
        if (this != &other) {
            freeBlock();
            takeFrom(other);
        }
        return *this;
    }
    SymbolName& operator=(std::string_view text) { return *this = SymbolName(text); }
    ~SymbolName() { freeBlock(); }

    std::size_t size() const { return inPlace() ? kInPlace - bytes_[kInPlace] : blockSize(); }
    bool empty() const { return size() == 0; }
    const char* data() const { return inPlace() ? bytes_ : blockText(); }
    // Ends with a zero, like the text of a std::string.
    const char* c_str() const { return data(); }
    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const SymbolName& a, std::string_view b) { return a.view() == b; }

  private:
    static constexpr std::size_t kInPlace = 15;
    static constexpr unsigned char kInBlock = 0x80;

    bool inPlace() const { return static_cast<unsigned char>(bytes_[kInPlace]) <= kInPlace; }
    void clearInPlace() noexcept {
        std::memset(bytes_, 0, kInPlace);
        bytes_[kInPlace] = static_cast<char>(kInPlace);
    }
    // On a name that holds no block.
    void assign(std::string_view text) {
        if (text.size() > kInPlace) {
            assignBlock(text);
            return;
        }
        std::memset(bytes_, 0, kInPlace);
        if (!text.empty())
            std::memcpy(bytes_, text.data(), text.size());
        bytes_[kInPlace] = static_cast<char>(kInPlace - text.size());
    }
    void assignBlock(std::string_view text);
    void takeFrom(SymbolName& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clearInPlace();
    }
    void freeBlock() noexcept;
    // A block's name: its text (owned, the size and a zero), then its size.
    char* blockText() const {
        char* text;
        std::memcpy(&text, bytes_, sizeof text);
        return text;
    }
    std::uint32_t blockSize() const {
        std::uint32_t size;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }

    alignas(char*) char bytes_[kInPlace + 1];
};
static_assert(sizeof(SymbolName) == 16);
