#pragma once
// Compiled code: the bytes the compiler writes (see opcodes.h), which listings
// and reference walks read, together with the decoded form that runs. The
// decoded form is made on the first run and kept until the bytes change;
// copies share it. Every non-const access counts as a change, so a write
// through a pointer or reference must not outlive the next run.
//
// Every symbol holds one and a sheet holds two symbols an item, so the code
// is a single pointer: the bytes and the decoded form share one block, made
// on the first byte and given back when the code is cleared.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class DecodedCode;

class ExprCode {
  public:
    using value_type = uint8_t;
    using size_type = std::size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    ExprCode() = default;
    ExprCode(std::initializer_list<uint8_t> bytes) { append(bytes.begin(), bytes.size()); }
    ExprCode(const ExprCode& other);
    ExprCode(ExprCode&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}
    ExprCode& operator=(const ExprCode& other);
    ExprCode& operator=(ExprCode&& other) noexcept;
    ~ExprCode();

    std::size_t size() const { return store_ != nullptr ? store_->size : 0; }
    bool empty() const { return size() == 0; }
    const uint8_t* data() const { return store_ != nullptr ? store_->bytes() : nullptr; }
    const uint8_t& operator[](std::size_t at) const { return data()[at]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const uint8_t& back() const { return data()[size() - 1]; }

    uint8_t* data() { return changed(); }
    uint8_t& operator[](std::size_t at) { return changed()[at]; }
    iterator begin() { return changed(); }
    iterator end() { return changed() + size(); }
    uint8_t& back() { return changed()[size() - 1]; }
    void push_back(uint8_t byte) {
        reserve(size() + 1);
        changed()[store_->size++] = byte;
    }
    void pop_back() {
        changed();
        --store_->size;
    }
    iterator insert(const_iterator at, const uint8_t* first, const uint8_t* last);
    iterator insert(const_iterator at, std::initializer_list<uint8_t> bytes) {
        return insert(at, bytes.begin(), bytes.end());
    }
    iterator insert(const_iterator at, uint8_t* first, uint8_t* last) {
        return insert(at, static_cast<const uint8_t*>(first), static_cast<const uint8_t*>(last));
    }
    template <typename Iterator>
    iterator insert(const_iterator at, Iterator first, Iterator last) {
        const std::vector<uint8_t> bytes(first, last);
        return insert(at, bytes.data(), bytes.data() + bytes.size());
    }
    iterator erase(const_iterator first, const_iterator last);
    void assign(std::size_t count, uint8_t byte);
    void resize(std::size_t size);
    // Gives the block back, with the decoded form.
    void clear();
    void reserve(std::size_t size);

    bool operator==(const ExprCode& other) const;

    // The decoded form of the bytes as they are now.
    const std::shared_ptr<const DecodedCode>& decoded() const {
        return store_ != nullptr && store_->decoded ? store_->decoded : decode();
    }

  private:
    // The block: this header, then the bytes.
    struct Store {
        std::shared_ptr<const DecodedCode> decoded;
        std::uint32_t size = 0;
        std::uint32_t capacity = 0;
        uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
    };
    uint8_t* changed() {
        if (store_ == nullptr)
            return nullptr;
        store_->decoded.reset();
        return store_->bytes();
    }
    void append(const uint8_t* bytes, std::size_t count);
    const std::shared_ptr<const DecodedCode>& decode() const;
    static Store* makeStore(std::size_t capacity);
    static void freeStore(Store* store) noexcept;

    mutable Store* store_ = nullptr; // null while there are no bytes
};
