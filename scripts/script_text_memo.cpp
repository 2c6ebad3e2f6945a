/*
 * Stores what the script readers found, so that a later pass over the same text can take the
 * result without reading again. A position becomes a key of text id, offset and reader, and a
 * position outside the current text gets no key, so nothing is found or stored for it; calls are
 * looked up by their text instead. Readings, statements and calls draw on one byte total, while
 * compiled blocks have limits of their own. A ScriptTextScope sets the text that keys are made
 * from and puts the former one back when it ends.
 */
#include "scripts/script_text_memo.h"

#include "scripts/script_compiled_block.h"

#include <functional>

namespace {

// A script is outside input and can make endless readings (an include read
// again on every pass is a new text each time): past these the readers
// read as they would with no memo.
constexpr std::size_t kMostReadings = 1 << 16;
constexpr std::size_t kMostBytes = std::size_t{16} << 20;
constexpr std::size_t kMostBlocks = 4096;
constexpr std::size_t kMostBlockBytes = std::size_t{4} << 20;

} // namespace

// Defined here, as the destructor is, because ScriptCompiledBlock is complete in this place: the
// header only declares it, and a unique_ptr can't destroy a type that is merely declared.
ScriptTextMemo::ScriptTextMemo() = default;

ScriptTextMemo::~ScriptTextMemo() = default;

std::size_t ScriptTextMemo::KeyHash::operator()(const Key& key) const {
    // Different keys may hash alike: set (4) at offset 0 and token (0) at offset 1 both give 4 in
    // the low part. Key's operator== still tells them apart.
    const std::uint64_t mixed = key.id * 0x9E3779B97F4A7C15u ^ (std::uint64_t{key.offset} << 2 |
                                                                static_cast<unsigned>(key.reader));
    return std::hash<std::uint64_t>{}(mixed);
}

bool ScriptTextMemo::keyOf(ScriptReader reader, const char* position, Key& key) const {
    if (!covers(position))
        return false;
    key = Key{text_.id, offsetOf(position), reader};
    return true;
}

const ScriptTextReading* ScriptTextMemo::find(ScriptReader reader, const char* position) const {
    Key key{};
    if (readings_.empty() || !keyOf(reader, position, key))
        return nullptr;
    const auto found = readings_.find(key);
    return found != readings_.end() ? &found->second : nullptr;
}

void ScriptTextMemo::keep(ScriptReader reader, const char* position, ScriptTextReading reading) {
    Key key{};
    if (readings_.size() >= kMostReadings || bytes_ + reading.text.size() > kMostBytes ||
        !keyOf(reader, position, key))
        return;
    bytes_ += reading.text.size() + reading.delimiters.size();
    // A second reading at the same place replaces the first, as when a scan is made with other
    // delimiters.
    readings_.insert_or_assign(key, std::move(reading));
}

const ScriptStatementReading* ScriptTextMemo::findStatement(ScriptReader reader,
                                                            const char* position) const {
    Key key{};
    if (statements_.empty() || !keyOf(reader, position, key))
        return nullptr;
    const auto found = statements_.find(key);
    return found != statements_.end() ? &found->second : nullptr;
}

void ScriptTextMemo::keepStatement(ScriptReader reader, const char* position,
                                   ScriptStatementReading reading) {
    Key key{};
    const std::size_t size = reading.target.size() + reading.expression.size();
    if (statements_.size() >= kMostReadings || bytes_ + size > kMostBytes ||
        !keyOf(reader, position, key))
        return;
    bytes_ += size;
    statements_.insert_or_assign(key, std::move(reading));
}

const ScriptCallReading* ScriptTextMemo::findCall(const std::string& text) const {
    if (calls_.empty())
        return nullptr;
    const auto found = calls_.find(text);
    return found != calls_.end() ? &found->second : nullptr;
}

void ScriptTextMemo::keepCall(const std::string& text, ScriptCallReading reading) {
    std::size_t size = text.size();
    for (const std::string& argument : reading.arguments)
        size += argument.size();
    if (calls_.size() >= kMostReadings || bytes_ + size > kMostBytes)
        return;
    bytes_ += size;
    calls_.insert_or_assign(text, std::move(reading));
}

ScriptCompiledBlock* ScriptTextMemo::block(const char* position) {
    Key key{};
    // Blocks have a map to themselves, so the reader in the key tells nothing apart here; token
    // merely fills the field.
    if (!keyOf(ScriptReader::token, position, key))
        return nullptr;
    const auto found = blocks_.find(key);
    if (found != blocks_.end())
        return found->second.get();
    if (blocks_.size() >= kMostBlocks)
        return nullptr;
    return blocks_.emplace(key, std::make_unique<ScriptCompiledBlock>()).first->second.get();
}

bool ScriptTextMemo::chargeBlock(std::size_t bytes) {
    if (blockBytes_ + bytes > kMostBlockBytes)
        return false;
    blockBytes_ += bytes;
    return true;
}

void ScriptTextMemo::clear() {
    blocks_.clear();
    blockBytes_ = 0;
    readings_.clear();
    calls_.clear();
    statements_.clear();
    bytes_ = 0;
    // With the default span's id 0, covers() is false until a text is set again.
    text_ = ScriptTextSpan();
}

ScriptTextScope::ScriptTextScope(ScriptTextMemo& memo, std::uint64_t id, const std::string& text)
    : memo_(memo) {
    // Offsets are kept in 32 bits; a longer text is read as it is.
    const bool fits = text.size() < UINT32_MAX;
    // A text too long gets id 0 and an empty span, so covers() refuses its positions. The span
    // points into the string's own buffer, which must stay unchanged while the scope lives.
    before_ = memo_.setText(
        ScriptTextSpan{fits ? id : 0, text.c_str(), text.c_str() + (fits ? text.size() : 0)});
}
