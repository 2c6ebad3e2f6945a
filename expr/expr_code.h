#pragma once
// Compiled code: the bytes the compiler writes (see opcodes.h), which listings
// and reference walks read, together with the decoded form that runs (see
// decoded_code.h), made on the first run and kept until the bytes change.
//
// Every symbol holds one and a sheet holds two symbols an item, so the code
// is a single pointer to one block: a small header, the bytes and, once
// decoded, the text constants and the instructions, at their exact size. Copies share the block and
// count themselves in it. A shared block never changes: an edit copies it
// first, so a run that holds the block keeps its instructions whatever its
// calls do to the code it came from. Every non-const access counts as an edit,
// so a pointer or reference taken from one must not outlive a copy or a run.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

class ExprValue;
struct Instruction;

// The decoded form as a run reads it: a view into the code's block, valid
// while the block lives.
class DecodedCode {
  public:
    static constexpr std::uint8_t kReachesOut = 1;
    // The code only reads variables, bonuses and numbers and applies
    // operators and the built-ins of number_builtins.h to them: then no step
    // of it can fail while its values are numbers.
    // ExprCode::numberInstructions tells.
    static constexpr std::uint8_t kWorksOnNumbers = 2;
    // Of code on numbers: a step calls a function (power, remainder, a
    // built-in that the math library works out, a value without its bonus).
    static constexpr std::uint8_t kNumbersCallOut = 4;

    DecodedCode(const Instruction* instructions, std::uint8_t traits)
        : instructions_(instructions), traits_(traits) {}

    const Instruction* instructions() const { return instructions_; }
    // Whether running it reaches code beyond the formula (built-ins, user
    // functions, the interrupt prompt), which may change or drop the formula.
    bool reachesOut() const { return (traits_ & kReachesOut) != 0; }

  private:
    const Instruction* instructions_;
    std::uint8_t traits_;
};

class ExprCode {
  public:
    using value_type = uint8_t;
    using size_type = std::size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    // The most bytes a code holds; growing beyond throws bad_alloc. A
    // multiple of the decoded instructions' alignment.
    static constexpr std::size_t kMaxSize = UINT16_MAX - 7;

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
    // Lets go of the block, with the decoded form.
    void clear();
    void reserve(std::size_t size);

    bool operator==(const ExprCode& other) const;

    // Starts loading the block's head and first bytes, what a walk over the
    // references and freeing the block read first: for a caller about to
    // visit the code of many symbols, each some steps ahead.
    void prefetch() const {
        if (store_ != nullptr)
            __builtin_prefetch(store_);
    }

    // The decoded form of the bytes as they are now.
    DecodedCode decoded() const {
        if (store_ == nullptr || (store_->traits & kDecoded) == 0)
            decode();
        return {store_->instructions(), store_->traits};
    }
    // Which run on numbers the code takes (kNumberRuns in number_run.h),
    // decoding it first: 0, the run that takes no code, for code that does
    // not work on numbers alone.
    std::uint8_t numberRun() const {
        if (store_ == nullptr)
            return 0;
        if ((store_->traits & kDecoded) == 0)
            decode();
        return store_->numberRun;
    }
    // The same without decoding, for the run that every formula tries first:
    // 0 too for code not decoded yet, which the run on ExprValues decodes.
    // Only for code that holds a block.
    bool holdsBlock() const { return store_ != nullptr; }
    std::uint8_t decodedNumberRun() const { return store_->numberRun; }
    // The decoded instructions, of code whose number run is not 0; for the
    // number run 0, a pointer that it does not read.
    const Instruction* numberSteps() const {
        return reinterpret_cast<const Instruction*>(store_->bytes() + store_->room());
    }
    // The decoded instructions when they work on numbers alone, else null.
    const Instruction* numberInstructions() const {
        return numberRun() != 0 ? numberSteps() : nullptr;
    }
    // Whether a step of the instructions that numberInstructions gave calls out.
    bool numberInstructionsCallOut() const {
        return (store_->traits & DecodedCode::kNumbersCallOut) != 0;
    }

  private:
    // Beside the decoded form's traits.
    static constexpr std::uint8_t kDecoded = 0x80;
    static constexpr std::uint8_t kHasTexts = 0x40;
    static constexpr std::size_t kInstructionAlignment = 8;

    // The block: this header, the bytes, then once decoded the text
    // constants, if any, and the instructions.
    struct Block {
        std::uint16_t holders = 1;  // codes sharing it, a run holding it among them
        std::uint8_t traits = 0;    // kDecoded and kHasTexts with the decoded form's traits
        std::uint8_t numberRun = 0; // once decoded, see numberRun()
        std::uint16_t size = 0;
        std::uint16_t capacity = 0; // room for bytes, after which the decoded form lies
        uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
        // With kHasTexts: the room the texts take, this word included, then the texts.
        std::uint64_t& textRoom() { return *reinterpret_cast<std::uint64_t*>(bytes() + room()); }
        ExprValue* texts() { return reinterpret_cast<ExprValue*>(&textRoom() + 1); }
        Instruction* instructions() {
            uint8_t* decoded = bytes() + room();
            if ((traits & kHasTexts) != 0)
                decoded += textRoom();
            return reinterpret_cast<Instruction*>(decoded);
        }
        // The capacity is a multiple of the alignment: see makeBlock.
        std::size_t room() const { return capacity; }
    };
    static_assert(sizeof(Block) % kInstructionAlignment == 0 &&
                  kMaxSize % kInstructionAlignment == 0);

    uint8_t* changed() {
        if (store_ == nullptr)
            return nullptr;
        if (store_->holders > 1)
            unshare();
        if ((store_->traits & kHasTexts) != 0)
            destroyTexts(*store_);
        store_->traits = 0;
        store_->numberRun = 0;
        return store_->bytes();
    }
    void unshare();
    void append(const uint8_t* bytes, std::size_t count);
    void decode() const;
    static Block* makeBlock(std::size_t capacity, std::size_t instructions = 0,
                            std::size_t texts = 0);
    static void destroyTexts(Block& block) noexcept;
    static Block* copyBlock(Block& block);
    static void release(Block* block) noexcept;

    mutable Block* store_ = nullptr; // null while there are no bytes
};
