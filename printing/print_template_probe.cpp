/*
 * Walks the codes at the start of a file without decoding the rest, to tell whether it is a
 * template and to collect its catalogue details. The given bytes may stop in the middle of a code;
 * the answer then rests on the codes completed before it.
 */
#include "printing/print_template_probe.h"

#include "printing/print_codes.h"

namespace {

constexpr int16_t kFirstUnreadableVersion = kPrintTemplateVersion + 1;

} // namespace

bool probePrintTemplateFile(std::string_view head, PrintTemplateHead& found) {
    PrintCodeReader cursor(head);
    // Set by the loop's step expression, so a code counts only once its operand has been read too.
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
            if (found.gameSystem.size() > kMaxGameSystemName)
                found.gameSystem.resize(kMaxGameSystemName);
            break;
        case kCodeLevel: {
            int16_t level = 0;
            if (!cursor.readWord(level))
                return recognised;
            // The word is signed but the level is not: a stored -25536 is level 40000.
            found.level = static_cast<uint16_t>(level);
            break;
        }
        case kCodeDescription: {
            // Read into a local so that a description cut short does not replace the one found.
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
