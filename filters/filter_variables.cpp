#include "filters/filter_variables.h"

#include "core/expr/builtin_variables.h"
#include "core/file_version.h"

#include <cstdint>
#include <string_view>

namespace {

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (ca != b[i])
            return false;
    }
    return true;
}

} // namespace

int getBuiltinFilterVariable(CharacterSheet* /*sheet*/, const std::string& name, ExprValue& value) {
    if (equalsFolded(name, "currentversion")) {
        value = ExprValue(kCurrentFileVersion);
        return 1;
    }
    return 0;
}

void installBuiltinFilterVariables() {
    setBuiltinVariableLookup(getBuiltinFilterVariable);
}
