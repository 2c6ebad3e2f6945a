// Feeds arbitrary text to the expression compiler and interpreter, as a
// formula and as a variable definition, in a table that already holds a few
// variables, an array and a function.

#include "core/host.h"
#include "expr/arrays_functions.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Answers every question with No, except that a formula looping for long
// is broken off as a user would: Ctrl+Break, then Yes to the interrupt prompt.
class FuzzHost : public Host {
  public:
    void startInput() { asks_ = 0; }
    int present(const MessageRequest& request) override {
        return request.caption == "User Interrupt" ? kAnswerYes : kAnswerNo;
    }
    bool takeCancelKey() override { return ++asks_ > kAsksBeforeBreak; }

  private:
    // A formula asks at every kCancelPollStride-th poll: some ten thousand
    // polls, as many runs and loop turns.
    static constexpr int kAsksBeforeBreak = 10;
    int asks_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static FuzzHost host;
    const HostInstallation installedHost(&host);
    host.startInput();

    std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<SymbolTable> table = createSymbolTable();
    defineVariable(*table, "st", "10", nullptr, nullptr, nullptr);
    defineVariable(*table, "dx", "st + 2", nullptr, nullptr, nullptr);
    defineVariable(*table, "name", "'Aldo'", nullptr, nullptr, nullptr);
    defineArray(*table, "costs[]", "1, 2.5, 'three'");
    defineFunction(*table, "twice(n)", "n * 2");

    ExprValue value;
    parseExp(table.get(), text, value);
    // As a formula that others depend on, then changed from below.
    if (defineVariable(*table, "probe", text, nullptr, nullptr, nullptr))
        defineVariable(*table, "reader", "probe * 2 + dx", nullptr, nullptr, nullptr);
    setVariableValue(*table, findSymbol(*table, "st"), ExprValue(int32_t{4}));
    destroySymbolTable(std::move(table));
    return 0;
}
