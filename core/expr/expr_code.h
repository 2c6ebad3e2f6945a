#pragma once
// Compiled code: the bytes the compiler writes (see opcodes.h), which listings
// and reference walks read, together with the decoded form that runs. The
// decoded form is made on the first run and kept until the bytes change;
// copies share it. Every non-const access counts as a change, so a write
// through a pointer or reference must not outlive the next run.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class DecodedCode;

class ExprCode {
  public:
    using Bytes = std::vector<uint8_t>;
    using value_type = uint8_t;
    using size_type = std::size_t;
    using iterator = Bytes::iterator;
    using const_iterator = Bytes::const_iterator;

    ExprCode() = default;
    ExprCode(std::initializer_list<uint8_t> bytes) : bytes_(bytes) {}
    template <typename Iterator>
    ExprCode(Iterator first, Iterator last) : bytes_(first, last) {}

    const Bytes& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    const uint8_t* data() const { return bytes_.data(); }
    const uint8_t& operator[](std::size_t at) const { return bytes_[at]; }
    const_iterator begin() const { return bytes_.begin(); }
    const_iterator end() const { return bytes_.end(); }
    const uint8_t& back() const { return bytes_.back(); }

    uint8_t* data() { return changed().data(); }
    uint8_t& operator[](std::size_t at) { return changed()[at]; }
    iterator begin() { return changed().begin(); }
    iterator end() { return changed().end(); }
    uint8_t& back() { return changed().back(); }
    void push_back(uint8_t byte) { changed().push_back(byte); }
    void pop_back() { changed().pop_back(); }
    template <typename... Arguments>
    iterator insert(const_iterator at, Arguments&&... arguments) {
        return changed().insert(at, std::forward<Arguments>(arguments)...);
    }
    iterator insert(const_iterator at, std::initializer_list<uint8_t> bytes) {
        return changed().insert(at, bytes);
    }
    iterator erase(const_iterator first, const_iterator last) {
        return changed().erase(first, last);
    }
    template <typename... Arguments>
    void assign(Arguments&&... arguments) {
        changed().assign(std::forward<Arguments>(arguments)...);
    }
    void resize(std::size_t size) { changed().resize(size); }
    void clear() { changed().clear(); }
    void reserve(std::size_t size) { bytes_.reserve(size); }

    bool operator==(const ExprCode& other) const { return bytes_ == other.bytes_; }

    // The decoded form of the bytes as they are now.
    const std::shared_ptr<const DecodedCode>& decoded() const {
        return decoded_ ? decoded_ : decode();
    }

  private:
    Bytes& changed() {
        if (decoded_)
            decoded_.reset();
        return bytes_;
    }
    const std::shared_ptr<const DecodedCode>& decode() const;

    Bytes bytes_;
    mutable std::shared_ptr<const DecodedCode> decoded_;
};
