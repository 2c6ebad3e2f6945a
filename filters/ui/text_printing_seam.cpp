/*
 * Keeps the installed print functions in one function-local static, so either call may come first.
 */
#include "filters/ui/text_printing_seam.h"

#include <utility>

namespace {

TextPrinting& installed() {
    static TextPrinting printing;
    return printing;
}

} // namespace

void installTextPrinting(TextPrinting printing) {
    installed() = std::move(printing);
}

const TextPrinting& textPrinting() {
    return installed();
}
