// How much memory a character sheet holds per item once read: every
// allocation is counted while a generated sheet of 1k, 20k and 80k items is
// read (each item with its own variable, a cost formula reading a shared
// value, a requirement and notes, as in list_command_bench), and the bytes
// still held afterwards are divided by the item count, beside the size of
// the file per item.
// Run: sheet_memory_bench

#include "core/host.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/generated_skills.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

std::size_t heldBytes = 0;

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerYes; }
};

std::string generatedSheet(int items) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
                       "help bench.hlp version 253 level 1 maxAttempts 20 rounding 0\n"
                       "define\nvar base \"3\"\nend\nlist Skills var total 0\n";
    text += generatedSkillItems(items);
    return text + "end\nend\n";
}

} // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    heldBytes += malloc_usable_size(block);
    return block;
}

namespace {

void releaseCounted(void* block) noexcept {
    if (block != nullptr)
        heldBytes -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

void operator delete(void* block) noexcept {
    releaseCounted(block);
}

void operator delete(void* block, std::size_t) noexcept {
    releaseCounted(block);
}

int main() {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    std::printf("%8s %14s %14s\n", "items", "bytes/item", "file bytes/item");
    for (const int items : {1000, 20000, 80000}) {
        const std::string text = generatedSheet(items);
        MemoryFileTarget input(text);
        const std::size_t before = heldBytes;
        {
            auto sheet = std::make_unique<CharacterSheet>();
            sheet->title = "memory.chr";
            KeywordFileContext context;
            context.file = &input;
            if (!readCharacterSheetFile(*sheet, context)) {
                std::fprintf(stderr, "The generated sheet did not read.\n");
                return 1;
            }
            const double perItem = static_cast<double>(heldBytes - before) / items;
            std::printf("%8d %14.0f %14.0f\n", items, perItem,
                        static_cast<double>(text.size()) / items);
        }
        gameSystemList.clear();
    }
    return 0;
}
