#pragma once
// Texts of item and option records. A text may be missing, which is not the
// same as empty: files and comparisons keep the two apart.

#include <concepts>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

// Used like std::optional<std::string>, but a missing text takes one
// pointer: records carry dozens of texts, most of them missing, and a data
// sheet holds tens of thousands of records.
class ItemText {
    // The texts come from a pool of their own: records hold them by the
    // hundred thousand.
    struct PooledDelete {
        void operator()(std::string* text) const noexcept;
    };
    using Pointer = std::unique_ptr<std::string, PooledDelete>;
    static void* allocateText();
    static void releaseText(void* block) noexcept;
    template <typename... Arguments>
    static Pointer makeText(Arguments&&... arguments) {
        void* const block = allocateText();
        try {
            return Pointer(new (block) std::string(std::forward<Arguments>(arguments)...));
        } catch (...) {
            releaseText(block);
            throw;
        }
    }

  public:
    ItemText() noexcept = default;
    ItemText(std::nullopt_t) noexcept {}
    template <typename Text>
    requires std::constructible_from<std::string, Text&&> ItemText(Text&& text)
        : text_(makeText(std::forward<Text>(text))) {}
    ItemText(const std::optional<std::string>& text) : text_(text ? makeText(*text) : nullptr) {}
    ItemText(std::optional<std::string>&& text)
        : text_(text ? makeText(std::move(*text)) : nullptr) {}
    ItemText(const ItemText& other) : text_(other ? makeText(*other) : nullptr) {}
    ItemText(ItemText&&) noexcept = default;
    ~ItemText() = default;

    ItemText& operator=(const ItemText& other) {
        if (!other)
            text_.reset();
        else if (this != &other)
            assign(*other);
        return *this;
    }
    ItemText& operator=(ItemText&&) noexcept = default;
    ItemText& operator=(std::nullopt_t) noexcept {
        text_.reset();
        return *this;
    }
    template <typename Text>
    requires std::constructible_from<std::string, Text&&> ItemText& operator=(Text&& text) {
        assign(std::forward<Text>(text));
        return *this;
    }
    ItemText& operator=(const std::optional<std::string>& text) { return *this = ItemText(text); }
    ItemText& operator=(std::optional<std::string>&& text) {
        return *this = ItemText(std::move(text));
    }

    explicit operator bool() const noexcept { return text_ != nullptr; }
    bool has_value() const noexcept { return text_ != nullptr; }
    std::string& operator*() noexcept { return *text_; }
    const std::string& operator*() const noexcept { return *text_; }
    std::string* operator->() noexcept { return text_.get(); }
    const std::string* operator->() const noexcept { return text_.get(); }
    std::string& value() { return text_ ? *text_ : throw std::bad_optional_access(); }
    const std::string& value() const { return text_ ? *text_ : throw std::bad_optional_access(); }
    std::string value_or(std::string fallback) const {
        return text_ ? *text_ : std::move(fallback);
    }
    template <typename... Arguments>
    std::string& emplace(Arguments&&... arguments) {
        text_ = makeText(std::forward<Arguments>(arguments)...);
        return *text_;
    }
    void reset() noexcept { text_.reset(); }
    operator std::optional<std::string>() const {
        return text_ ? std::optional<std::string>(*text_) : std::nullopt;
    }

    friend bool operator==(const ItemText& a, const ItemText& b) {
        return a && b ? *a == *b : !a && !b;
    }
    friend bool operator==(const ItemText& a, std::nullopt_t) noexcept { return !a; }
    template <typename Text>
    requires std::constructible_from<std::string, const Text&>
    friend bool operator==(const ItemText& a, const Text& b) { return a && *a == b; }

  private:
    template <typename Text>
    void assign(Text&& text) {
        if (text_)
            *text_ = std::forward<Text>(text);
        else
            text_ = makeText(std::forward<Text>(text));
    }

    Pointer text_;
};

// The text, or the empty text when it is missing.
inline const std::string& textOrEmpty(const ItemText& text) {
    static const std::string empty;
    return text ? *text : empty;
}

// Present and not empty: what writers write.
inline bool hasText(const ItemText& text) {
    return text && !text->empty();
}

// Both missing 0; only a missing -1; only b missing 1; else an exact
// comparison (-1, 0, 1).
int compareOptionalText(const ItemText& a, const ItemText& b);
// A missing text counts as empty; without and with regard to case.
int compareTextNoCaseOrEmpty(const ItemText& a, const ItemText& b);
int compareTextOrEmpty(const ItemText& a, const ItemText& b);

// A digit, '+', '-', '.', or a Latin-1 fraction character (codes 188-190).
bool isNumericChar(char c);
