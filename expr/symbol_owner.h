#pragma once
// The item that owns a symbol and the argument its change callback gets.
// An item's symbols call back with the item itself, so the two share one
// word; a symbol of a list or a dialog item has an argument and no item. Only
// a symbol with an item and another argument gives the pair a block of its
// own. The low bits of the word tell which.

#include <cstdint>
#include <memory>

struct ItemRecord;

class SymbolOwner {
  public:
    SymbolOwner() = default;
    SymbolOwner(const SymbolOwner&) = delete;
    SymbolOwner& operator=(const SymbolOwner&) = delete;
    ~SymbolOwner() { freePair(); }

    ItemRecord* item() const {
        const Tag tag = this->tag();
        if (tag == kPair)
            return pair()->item;
        return tag == kArgumentOnly ? nullptr : static_cast<ItemRecord*>(pointer());
    }
    void* argument() const {
        const Tag tag = this->tag();
        if (tag == kPair)
            return pair()->argument;
        return tag == kItemOnly ? nullptr : pointer();
    }
    // Throws bad_alloc only for an item with another argument.
    void set(ItemRecord* item, void* argument) {
        const std::uintptr_t word = wordFor(item, argument);
        freePair();
        word_ = word;
    }
    void setItem(ItemRecord* item) { set(item, argument()); }
    void setArgument(void* argument) { set(item(), argument); }

  private:
    enum Tag : std::uintptr_t {
        kSame = 0,         // the item, also the argument; or neither
        kItemOnly = 1,     // the item; no argument
        kArgumentOnly = 2, // the argument; no item
        kPair = 3,         // a Pair
    };
    static constexpr std::uintptr_t kTagMask = 3;
    struct Pair {
        ItemRecord* item;
        void* argument;
    };

    // An argument the callback reads as a byte pointer may have its low
    // bits set; it goes into a block like a second pointer.
    static std::uintptr_t wordFor(ItemRecord* item, void* argument) {
        const auto itemWord = reinterpret_cast<std::uintptr_t>(item);
        const auto argumentWord = reinterpret_cast<std::uintptr_t>(argument);
        if ((itemWord & kTagMask) == 0) {
            if (item == argument)
                return itemWord | kSame;
            if (argument == nullptr)
                return itemWord | kItemOnly;
        }
        if (item == nullptr && (argumentWord & kTagMask) == 0)
            return argumentWord | kArgumentOnly;
        return pairWord(item, argument);
    }
    static std::uintptr_t pairWord(ItemRecord* item, void* argument);

    Tag tag() const { return static_cast<Tag>(word_ & kTagMask); }
    void* pointer() const { return reinterpret_cast<void*>(word_ & ~kTagMask); }
    Pair* pair() const { return static_cast<Pair*>(pointer()); }
    void freePair() noexcept {
        if (tag() == kPair)
            std::unique_ptr<Pair>(pair()).reset();
    }

    std::uintptr_t word_ = 0;
};
