#pragma once
// Texts of item and option records. A text may be missing, which is not the
// same as empty: files and comparisons keep the two apart.

#include <concepts>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <utility>

// Used like a read-only std::optional<std::string>, but a missing text takes
// one pointer and copies share one block: records carry dozens of texts,
// most of them missing or repeated (categories, formulas, notes), a data
// sheet holds tens of thousands of records, and paste, undo and item copies
// copy records whole. A text is never changed where it is shared: a new text
// is assigned, and assigning to the only holder reuses its block. Blocks are
// counted without atomics; records never leave the thread that made them.
class ItemText {
    struct Block {
        std::string text;
        std::size_t holders = 1;
    };
    static Block* allocateBlock();
    static void releaseBlock(Block* block) noexcept;
    template <typename... Arguments>
    static Block* makeBlock(Arguments&&... arguments) {
        Block* const block = allocateBlock();
        try {
            return new (block) Block{std::string(std::forward<Arguments>(arguments)...)};
        } catch (...) {
            releaseBlock(block);
            throw;
        }
    }

  public:
    ItemText() noexcept = default;
    ItemText(std::nullopt_t) noexcept {}
    template <typename Text>
    requires std::constructible_from<std::string, Text&&> ItemText(Text&& text)
        : block_(makeBlock(std::forward<Text>(text))) {}
    ItemText(const std::optional<std::string>& text) : block_(text ? makeBlock(*text) : nullptr) {}
    ItemText(std::optional<std::string>&& text)
        : block_(text ? makeBlock(std::move(*text)) : nullptr) {}
    ItemText(const ItemText& other) noexcept : block_(other.block_) {
        if (block_)
            ++block_->holders;
    }
    ItemText(ItemText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~ItemText() { drop(); }

    ItemText& operator=(const ItemText& other) noexcept {
        ItemText(other).swap(*this);
        return *this;
    }
    ItemText& operator=(ItemText&& other) noexcept {
        ItemText(std::move(other)).swap(*this);
        return *this;
    }
    ItemText& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }
    template <typename Text>
    requires std::constructible_from<std::string, Text&&> ItemText& operator=(Text&& text) {
        if (block_ && block_->holders == 1)
            block_->text = std::forward<Text>(text);
        else
            ItemText(std::forward<Text>(text)).swap(*this);
        return *this;
    }
    ItemText& operator=(const std::optional<std::string>& text) {
        return text ? *this = *text : *this = std::nullopt;
    }
    ItemText& operator=(std::optional<std::string>&& text) {
        return text ? *this = std::move(*text) : *this = std::nullopt;
    }

    explicit operator bool() const noexcept { return block_ != nullptr; }
    bool has_value() const noexcept { return block_ != nullptr; }
    const std::string& operator*() const noexcept { return block_->text; }
    const std::string* operator->() const noexcept { return &block_->text; }
    const std::string& value() const {
        return block_ ? block_->text : throw std::bad_optional_access();
    }
    std::string value_or(std::string fallback) const {
        return block_ ? block_->text : std::move(fallback);
    }
    void reset() noexcept { ItemText().swap(*this); }
    void swap(ItemText& other) noexcept { std::swap(block_, other.block_); }
    operator std::optional<std::string>() const {
        return block_ ? std::optional<std::string>(block_->text) : std::nullopt;
    }

    friend bool operator==(const ItemText& a, const ItemText& b) {
        return a && b ? a.block_ == b.block_ || *a == *b : !a && !b;
    }
    friend bool operator==(const ItemText& a, std::nullopt_t) noexcept { return !a; }
    template <typename Text>
    requires std::constructible_from<std::string, const Text&>
    friend bool operator==(const ItemText& a, const Text& b) { return a && *a == b; }

  private:
    void drop() noexcept {
        if (block_ && --block_->holders == 0)
            releaseBlock(block_);
    }

    Block* block_ = nullptr; // shared with the copies; the last holder frees it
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
