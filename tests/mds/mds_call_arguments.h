#pragma once
// A macro call's arguments as one list, to set and compare in a test.

#include "mds/mds_nodes.h"

#include <string>
#include <vector>

inline std::vector<std::string> argumentsOf(const MdsMacroNode& call) {
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < call.texts.argumentCount(); ++i)
        arguments.emplace_back(call.texts.argument(i));
    return arguments;
}

inline void setArguments(MdsMacroNode& call, const std::vector<std::string>& arguments) {
    call.texts.resizeArguments(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i)
        call.texts.setArgument(i, arguments[i]);
}
