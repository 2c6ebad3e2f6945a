// Formulas that reach themselves again through built-ins nest runs as deep
// as the interpreter allows: every way of doing so must fit, with room to
// spare, in the stack that the program's main thread reserves.
#include "expr/interpreter.h"
#include "tests/items/builtin_test_sheet.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char kPaint = 0xA5;

// The reservation of the calling thread's stack: from its lowest address
// up to its top.
std::size_t stackReserve() {
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(&region, &region, sizeof region);
    const auto top =
        reinterpret_cast<std::uintptr_t>(reinterpret_cast<NT_TIB*>(NtCurrentTeb())->StackBase);
    return top - reinterpret_cast<std::uintptr_t>(region.AllocationBase);
}

// The bytes of the stack still free below the caller.
std::size_t stackLeft() {
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(&region, &region, sizeof region);
    return reinterpret_cast<std::uintptr_t>(&region) -
           reinterpret_cast<std::uintptr_t>(region.AllocationBase);
}

// Fills the given bytes below the caller's frame with kPaint. alloca commits
// the pages from the top down, as the stack's guard page asks.
[[gnu::noinline]] unsigned char* paintStack(std::size_t bytes) {
    auto* low = static_cast<unsigned char*>(__builtin_alloca(bytes));
    std::memset(low, kPaint, bytes);
    asm volatile("" : : "r"(low) : "memory");
    return low;
}

// How deep below the painted area's top the stack was used since.
std::size_t bytesUsed(const unsigned char* low, std::size_t bytes) {
    std::size_t untouched = 0;
    while (untouched < bytes && low[untouched] == kPaint)
        ++untouched;
    return bytes - untouched;
}

class NestedEvaluationStackTest : public BuiltinSheetTest {};

TEST_F(NestedEvaluationStackTest, DeepestNestingFitsTwiceInTheMainThreadsStack) {
    // This program's main thread has the stack the linker gives vell.exe's.
    const std::size_t reserve = stackReserve();
    ASSERT_EQ(reserve, std::size_t{VELL_MAIN_THREAD_STACK});
    const struct {
        const char* path;
        const char* items; // the list's items; Loop is evaluated
        const char* formula;
    } cases[] = {
        {"requirement expression", "item Loop prereq \"$checkrequirements('Skills',0,0)\"",
         "checkrequirements('Skills',0,0)"},
        {"exclusion", "item Loop prereq \"!$checkrequirements('Skills',1,0)\"",
         "checkrequirements('Skills',1,0)"},
        {"level check", "item Loop checkexp \"checkrequirements('Skills',0,0)\"",
         "checkrequirements('Skills',0,0)"},
        {"cost formula", "item Loop", "itemcostfunction(1)"},
        {"eval", "item Loop", "eval(loop)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CharacterSheet loopSheet;
        MemoryFileTarget file(std::string(kBuiltinSheetHeader) +
                              "define\nvar loop \"'eval(loop)'\"\nend\n"
                              "list Skills var points 0\n" +
                              c.items + " level 1 cost 1\nend\nend\n");
        KeywordFileContext context;
        context.file = &file;
        ASSERT_TRUE(readCharacterSheetFile(loopSheet, context));
        ItemRecord* loop = findItemByName(loopSheet.lists[0].firstItem.get(), "Loop", true);
        ASSERT_NE(loop, nullptr);
        // Set after reading: binding the item would evaluate it there.
        loop->costFormula = "itemcostfunction(x)";

        const std::size_t painted = stackLeft() - 64 * 1024;
        const unsigned char* low = paintStack(painted);
        ExprValue value;
        EXPECT_LT(evaluateForItem(loopSheet.symbols.get(), loop, loop, c.formula, value), 0);
        const std::size_t used = bytesUsed(low, painted);
        EXPECT_EQ(lastExprError(), kErrTooComplicated);
        EXPECT_LT(2 * used, reserve);
        std::printf("%s: %zu bytes for %d levels, %zu a level, of %zu reserved\n", c.path, used,
                    kMaxRunDepth, used / kMaxRunDepth, reserve);
        messages.clear();
    }
}

} // namespace
