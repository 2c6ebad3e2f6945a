#pragma once
// The records of the payload: the trailer that finds them, reading one record
// into a file object, extracting one into a directory, and the check that a
// record's name stays inside that directory.

#include "setup/scrambled_file.h"

#include <cstdint>
#include <string>

class SetupHost;

struct PayloadTrailer {
    std::uint32_t seed = 0;
    std::uint64_t firstRecord = 0;
};

// Reads the trailer at the end of the payload, removing the mask; 0 after an
// error box.
int readPayloadTrailer(ScrambledFile& payload, SetupHost& host, PayloadTrailer& trailer);

// Copies the record at offset (descrambled) into the destination and moves
// offset past it. 1 when a record was copied or the trailer magic met (tag
// tells which); 0 after an error box.
int readPayloadRecord(ScrambledFile& payload, ScrambledFile& destination, std::uint64_t& offset,
                      SetupHost& host, std::uint32_t& tag, std::string& name, bool showProgress);

// As readPayloadRecord, the destination a new file under the directory.
int extractRecord(ScrambledFile& payload, std::uint64_t& offset, const std::string& directory,
                  SetupHost& host, std::uint32_t& tag, std::string& name, bool showProgress);

// True for a relative name of plain components that cannot reach outside the
// directory it is joined to, on Windows or elsewhere.
bool isSafeRecordName(const std::string& name);

// "%s%s" when the directory ends with a backslash, else "%s\\%s".
std::string makePath(const std::string& directory, const std::string& name);
