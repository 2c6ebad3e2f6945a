/*
 * Lets formulas read and write game-system preferences through two built-ins. Both check their
 * text arguments first and return that check's error code unchanged; configparam then passes the
 * stored text through configParamValue to choose its type.
 */
#include "scripts/config_param_builtins.h"

#include "core/number_text.h"
#include "core/text_trim.h"
#include "expr/builtin_arguments.h"
#include "scripts/game_system_params.h"

#include <string>

namespace {

int builtinConfigparam(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    // Without a sheet the call still succeeds and leaves the result as it was; a preference that
    // is not found ends the same way.
    if (call.sheet == nullptr)
        return kExprOk;
    if (std::optional<std::string> value =
            getGameSystemParam(*call.sheet, call.arguments[0].string()))
        call.result = configParamValue(*value);
    return kExprOk;
}

int builtinSetconfigparam(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    if (call.sheet == nullptr)
        return kExprOk;
    call.result = ExprValue(static_cast<int32_t>(
        setGameSystemParam(*call.sheet, call.arguments[0].string(), call.arguments[1].string())));
    return kExprOk;
}

} // namespace

// Only leading blanks are dropped: " 12" becomes the integer 12 and "1.5" a real, but "12 " and
// "+5" stay texts because a space and "+" are outside the accepted characters.
ExprValue configParamValue(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    std::string value(text.substr(start));
    bool numeric = !value.empty() && value.find_first_not_of("0123456789-.") == std::string::npos;
    if (!numeric)
        return ExprValue(std::move(value));
    if (value.find('.') != std::string::npos)
        return ExprValue(parseDecimal(value.c_str()));
    int integer = 0;
    parseSignedInteger(value.c_str(), integer);
    return ExprValue(static_cast<int32_t>(integer));
}

void installConfigParamBuiltins() {
    installBuiltinFunction("configparam", builtinConfigparam);
    installBuiltinFunction("setconfigparam", builtinSetconfigparam);
}
