#pragma once
// The elements of an array symbol. Every symbol carries this member and few
// symbols are arrays, so the vector is made on the first change and an empty
// one costs a single pointer. Reads of an array that has none see an empty
// vector.

#include "expr/expr_value.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class ArrayElements {
  public:
    using Values = std::vector<ExprValue>;

    ArrayElements() = default;
    ArrayElements(const ArrayElements& other)
        : held_(other.held_ ? std::make_unique<Values>(*other.held_) : nullptr) {}
    ArrayElements(ArrayElements&&) noexcept = default;
    ArrayElements& operator=(ArrayElements other) noexcept {
        held_.swap(other.held_);
        return *this;
    }
    ArrayElements& operator=(Values values) {
        edit() = std::move(values);
        return *this;
    }
    ArrayElements& operator=(std::initializer_list<ExprValue> values) {
        edit() = values;
        return *this;
    }

    operator const Values&() const { return held_ ? *held_ : none(); }
    // The vector itself, made if there is none yet. Throws bad_alloc.
    Values& edit() {
        if (!held_)
            held_ = std::make_unique<Values>();
        return *held_;
    }

    std::size_t size() const { return held_ ? held_->size() : 0; }
    bool empty() const { return size() == 0; }
    const ExprValue& operator[](std::size_t at) const { return (*held_)[at]; }
    ExprValue& operator[](std::size_t at) { return (*held_)[at]; }
    Values::const_iterator begin() const { return static_cast<const Values&>(*this).begin(); }
    Values::const_iterator end() const { return static_cast<const Values&>(*this).end(); }

    void clear() {
        if (held_)
            held_->clear();
    }
    void reserve(std::size_t count) { edit().reserve(count); }
    void assign(std::size_t count, const ExprValue& value) { edit().assign(count, value); }
    void push_back(ExprValue value) { edit().push_back(std::move(value)); }
    template <typename... Arguments>
    ExprValue& emplace_back(Arguments&&... arguments) {
        return edit().emplace_back(std::forward<Arguments>(arguments)...);
    }
    void swap(Values& values) { edit().swap(values); }
    // Gives the vector's memory back.
    void release() { held_.reset(); }

    friend bool operator==(const ArrayElements& a, const Values& b) {
        return static_cast<const Values&>(a) == b;
    }

  private:
    static const Values& none() {
        static const Values empty;
        return empty;
    }
    std::unique_ptr<Values> held_;
};
