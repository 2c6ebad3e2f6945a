/*
 * Serialises records and a closing trailer into one string, and makes text lines from the first
 * twelve bytes of a file. Numbers in the payload go through appendLittleEndian, so the layout does
 * not depend on the host's byte order. Record data is scrambled by an in-memory ScrambledFile used
 * just for its key stream, while names are only masked.
 */
#include "setup/payload_writer.h"

#include "setup/payload_format.h"
#include "setup/scrambled_file.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The argument's type fixes the field width, hence the casts at the calls: a 16-bit 0x0102 becomes
// the bytes 02 01.
template <typename Value>
void appendLittleEndian(std::string& out, Value value) {
    for (std::size_t i = 0; i < sizeof(Value); ++i)
        out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
}

std::uint32_t wordAt(const std::string& content, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 4; i-- > 0;)
        word = word << 8 | static_cast<unsigned char>(content[at + i]);
    return word;
}

} // namespace

std::string buildPayload(const std::vector<PayloadRecord>& records, std::uint32_t seed,
                         std::uint64_t startOffset) {
    // The trailer stores this offset in 32 bits, so a larger one would be cut short.
    if (startOffset > 0xFFFFFFFFu)
        throw std::length_error("payload offset beyond 32 bits");
    std::string out;
    ScrambledFile stream;
    stream.setSeed(seed);
    for (const PayloadRecord& record : records) {
        if (record.name.size() > 0xFFFF || record.data.size() > 0xFFFFFFFFu)
            throw std::length_error("record too large: " + record.name);
        appendLittleEndian(out, kRecordTag);
        appendLittleEndian(out, static_cast<std::uint16_t>(record.name.size()));
        for (char c : record.name)
            out += static_cast<char>(static_cast<std::uint8_t>(c) ^ kNameMask);
        appendLittleEndian(out, record.fileTime);
        appendLittleEndian(out, static_cast<std::uint32_t>(record.data.size()));
        std::string scrambled(record.data.size(), '\0');
        // Restarting for each record lets a reader decode one without going through those before
        // it.
        stream.restart();
        stream.scramble(reinterpret_cast<const std::uint8_t*>(record.data.data()),
                        reinterpret_cast<std::uint8_t*>(scrambled.data()), scrambled.size());
        out += scrambled;
    }
    appendLittleEndian(out, kTrailerMagic);
    appendLittleEndian(out, seed ^ kTrailerMask);
    appendLittleEndian(out, static_cast<std::uint32_t>(startOffset) ^ kTrailerMask);
    return out;
}

std::string signatureLine(const std::string& name, const std::string& content) {
    if (content.size() < 12)
        return {};
    char line[64];
    // Content that starts with the bytes 01 02 03 04 gives 04030201 as the first word.
    std::snprintf(line, sizeof line, " %08x %08x %08x", static_cast<unsigned>(wordAt(content, 0)),
                  static_cast<unsigned>(wordAt(content, 4) ^ kSignatureConstant),
                  static_cast<unsigned>(wordAt(content, 8)));
    return name + line;
}
