#pragma once
// The fields "set" gives values to, for the statement read from the text and
// for its compiled form alike.

#include "scripts/script_state.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ItemRecord;

enum class ScriptItemField : std::uint8_t {
    level,
    cost,
    useDefault,
    name,
    alias,
    origName,
    autoParent,
    autoId,
    notes,
    varName,
    requirement,
    uniqueVar,
    unknown,
};

// The field a name stands for, whatever its case.
ScriptItemField scriptItemFieldNamed(std::string_view name);

// The item set works on (the last item added for "$@field", else the
// current one), or none after the message.
ItemRecord* scriptItemToSet(bool ofLastItemAdded);

// The value of set's expression for the item, its "$" references expanded;
// false after the message.
bool evaluateSetExpression(ScriptContext& context, ItemRecord& item, const std::string& expression,
                           ExprValue& value);

// Gives the item's field (named name) the value and redraws its line; false
// after the message.
bool setScriptItemField(ScriptContext& context, ItemRecord& item, ScriptItemField field,
                        const std::string& name, const ExprValue& value);
