/*
 * Builds the command table at compile time and finds the entry for an id by binary search, which
 * relies on the order the static_assert enforces.
 */
#include "shell/command_table.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr Command kCommands[] = {
#define VELL_COMMAND(name, id, count, window, status) {id, count, WindowKind::window},
#include "resources/commands.def"
#undef VELL_COMMAND
};

// Command ids are 16 bits wide in WM_COMMAND.
constexpr int kLastCommandId = 0xFFFF;

// next is the lowest id the following entry may have: after id 100 with count 10 it is 110, so an
// entry at 109 fails.
constexpr bool idsAscendApart() {
    int next = 0;
    for (const Command& command : kCommands) {
        if (command.count < 1 || command.id < next)
            return false;
        next = command.id + command.count;
    }
    return next - 1 <= kLastCommandId;
}
static_assert(idsAscendApart(),
              "commands.def must list its ids in ascending order, each in one entry only");

} // namespace

const Command* findCommand(int commandId) {
    // The search finds the first entry that starts beyond commandId, so only the one before it can
    // hold the id. Its count then rules out ids in the gap behind it.
    auto after = std::upper_bound(std::begin(kCommands), std::end(kCommands), commandId,
                                  [](int id, const Command& command) { return id < command.id; });
    if (after == std::begin(kCommands))
        return nullptr;
    const Command* entry = std::prev(after);
    return commandId < entry->id + entry->count ? entry : nullptr;
}

WindowKind commandWindow(int commandId) {
    const Command* entry = findCommand(commandId);
    return entry ? entry->window : WindowKind::document;
}
