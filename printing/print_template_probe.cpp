#include "printing/print_template_probe.h"

namespace {

constexpr int16_t kCodeMagic = 0;
constexpr int16_t kCodeVersion = 1;
constexpr int16_t kCodeGameSystem = 2;
constexpr int16_t kCodeLevel = 49;
constexpr int16_t kCodeDescription = 50;
constexpr int16_t kFirstUnreadableVersion = 4;
constexpr std::size_t kMaxGameSystem = 23;

// Little-endian operands of the head; a read past its end fails.
class PrintCodeCursor {
  public:
    explicit PrintCodeCursor(std::string_view bytes) : bytes_(bytes) {}

    bool readWord(int16_t& value) {
        uint32_t bits = 0;
        if (!readBytes(2, bits))
            return false;
        value = static_cast<int16_t>(bits);
        return true;
    }
    bool readLong(uint32_t& value) { return readBytes(4, value); }
    // A counted string; false for a negative count or one that runs past the head.
    bool readString(std::string& text) {
        int16_t length = 0;
        if (!readWord(length) || length < 0 ||
            static_cast<std::size_t>(length) > bytes_.size() - position_)
            return false;
        text.assign(bytes_.substr(position_, static_cast<std::size_t>(length)));
        position_ += static_cast<std::size_t>(length);
        return true;
    }

  private:
    bool readBytes(std::size_t count, uint32_t& value) {
        if (bytes_.size() - position_ < count)
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[position_ + i]))
                     << (8 * i);
        position_ += count;
        return true;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

} // namespace

bool probePrintTemplateFile(std::string_view head, PrintTemplateHead& found) {
    PrintCodeCursor cursor(head);
    bool recognised = false;
    // Each code read whole with its operand counts, up to the first other one.
    for (int16_t code = 0; cursor.readWord(code); recognised = true) {
        switch (code) {
        case kCodeMagic: {
            uint32_t magic = 0;
            if (!cursor.readLong(magic))
                return recognised;
            if (magic != kPrintTemplateMagic)
                return false;
            break;
        }
        case kCodeVersion: {
            int16_t version = 0;
            if (!cursor.readWord(version))
                return recognised;
            if (version >= kFirstUnreadableVersion)
                return false;
            break;
        }
        case kCodeGameSystem:
            if (!cursor.readString(found.gameSystem))
                return recognised;
            if (found.gameSystem.size() > kMaxGameSystem)
                found.gameSystem.resize(kMaxGameSystem);
            break;
        case kCodeLevel: {
            int16_t level = 0;
            if (!cursor.readWord(level))
                return recognised;
            found.level = static_cast<uint16_t>(level);
            break;
        }
        case kCodeDescription: {
            std::string description;
            if (!cursor.readString(description))
                return recognised;
            found.description = std::move(description);
            break;
        }
        default:
            return recognised;
        }
    }
    return recognised;
}
