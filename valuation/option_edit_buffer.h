#pragma once
// The flat copy of an option that the option dialogs edit, with texts held
// to the lengths the dialogs allow.

#include <cstddef>
#include <cstdint>
#include <string>

struct OptionRecord;

// Flag bits of the buffer (the record's run-time mark is left out, so the
// file flags sit one bit lower than in the record).
enum OptionEditFlag : uint32_t {
    kEditNoPrint = 1u << 0,
    kEditNoEdit = 1u << 1,
    kEditKeepOld = 1u << 2,
    kEditUseMsg = 1u << 3,
    kEditNoInherit = 1u << 4,
    kEditDlgShift = 5,
    kEditDlgMask = 7u << kEditDlgShift,
};

// Capacities, the terminating zero included.
constexpr std::size_t kEditValueSize = 512;
constexpr std::size_t kEditNameSize = 128;
constexpr std::size_t kEditExpressionSize = 512;
constexpr std::size_t kEditItemRefSize = 64;
constexpr std::size_t kEditItemRefCategorySize = 128;
constexpr std::size_t kEditAliasSize = 256;
constexpr std::size_t kEditCategorySize = 64;
constexpr std::size_t kEditQualifierSize = 512;
constexpr std::size_t kEditSelItemSize = 128;

struct OptionEditBuffer {
    int32_t kind = 0;
    uint32_t flags = 0;
    std::string value;
    std::string name;
    std::string originalName;
    std::string expression;
    std::string check;
    std::string itemRef;
    std::string itemRefCategory;
    std::string displayExp;
    std::string alias;
    std::string category;
    std::string qualifier;
    std::string selItem;

    int editDialogMode() const { return static_cast<int>((flags & kEditDlgMask) >> kEditDlgShift); }
};

// Clears the buffer and copies every text the option has, each cut to its
// capacity less one. 1, or 0 after "Insufficient memory.".
int optionToEditBuffer(const OptionRecord& option, OptionEditBuffer& buffer);

// Kind, flags, value and name always; every other text only when it is not
// empty. 1, or 0 after "Insufficient memory.".
int editBufferToOption(const OptionEditBuffer& buffer, OptionRecord& option);

// The record's flag bits for the buffer's, and back; the record's run-time
// mark is kept by editBufferToOption.
uint32_t editFlagsFromRecord(uint32_t recordFlags);
uint32_t recordFlagsFromEdit(uint32_t editFlags);
