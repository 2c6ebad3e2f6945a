/*
 * Hands out one context, built on the first call and shared by its callers.
 */
#include "valuation/option_edit_context.h"

OptionEditContext& optionEditContext() {
    static OptionEditContext context;
    return context;
}
