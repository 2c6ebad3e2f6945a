// Reads the input as a shortcut file. Whatever it holds, reading ends, nests
// no deeper than the limit and frees what it built without a deep recursion.

#include "core/host.h"
#include "shell/shortcut_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

void checkDepth(const ShortcutEntries& entries) {
    std::vector<const ShortcutEntries*> pending{&entries};
    while (!pending.empty()) {
        const ShortcutEntries* list = pending.back();
        pending.pop_back();
        for (const auto& entry : *list) {
            if (entry->level >= kMaxShortcutMenuDepth)
                __builtin_trap();
            if (entry->isMenu)
                pending.push_back(&static_cast<const ShortcutMenu&>(*entry).children);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentHost host;
    const HostInstallation installedHost(&host);
    ShortcutFile file;
    parseShortcutText(file, std::string_view(reinterpret_cast<const char*>(data), size), "f.sct");
    for (const auto& [name, section] : file.sections)
        checkDepth(section->entries);
    return 0;
}
