#pragma once
// Builds a payload: what the packer appends to a copy of setup.

#include <cstdint>
#include <string>
#include <vector>

struct PayloadRecord {
    std::string name;
    std::uint64_t fileTime = 0;
    std::string data;
};

// The records (the update information first) and the trailer, for a payload
// that starts at the given offset of its file.
std::string buildPayload(const std::vector<PayloadRecord>& records, std::uint32_t seed,
                         std::uint64_t startOffset);

// The [Files] line that recognises a file by its first three words; empty
// when the file is shorter than that.
std::string signatureLine(const std::string& name, const std::string& content);
