/*
 * Reads the records of a scrambled payload and writes their data to a given destination or to
 * files under a directory. readPayloadTrailer comes first: it finds the trailer at the end, sets
 * the stream's seed and gives the offset of the first record. Each further call handles the record
 * at offset and moves offset on, and the tag tells the caller whether a record or the end of the
 * list was met. Failures inside are raised as exceptions, shown through the host and returned as
 * 0.
 */
#include "setup/payload_record.h"

#include "setup/payload_format.h"
#include "setup/setup_host.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <ios>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A text raised while reading a record; shown as it is.
class PayloadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Joins the bytes from the last down, so the machine's own byte order does not matter: 02 01 gives
// 0x0102. After a short read the value is left unchanged.
template <typename Value>
bool readLittleEndian(ScrambledFile& file, Value& value) {
    std::uint8_t bytes[sizeof(Value)];
    if (file.read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = 0;
    for (std::size_t i = sizeof bytes; i-- > 0;)
        value = static_cast<Value>((value << 8) | bytes[i]);
    return true;
}

template <typename Value>
void readOrRaise(ScrambledFile& file, Value& value, const char* error) {
    if (!readLittleEndian(file, value))
        throw PayloadError(error);
}

struct RecordHeader {
    std::string name;
    std::uint64_t fileTime = 0;
    std::uint32_t dataLength = 0;
};

// Reads up to the data; false when the trailer magic ends the list.
bool readRecordHeader(ScrambledFile& payload, std::uint64_t& offset, SetupHost& host,
                      std::uint32_t& tag, RecordHeader& header, bool showProgress) {
    std::uint64_t end = payload.length();
    // The trailer is not record space. A payload shorter than a trailer leaves no room at all,
    // which keeps the subtraction from wrapping.
    std::uint64_t recordsEnd = end >= kTrailerSize ? end - kTrailerSize : 0;
    if (offset > end)
        throw PayloadError("Error reading updater file");
    payload.seek(offset);
    readOrRaise(payload, tag, "Error reading updater file");
    // The offset stays where it is and the callers still return 1 with the name unchanged, so only
    // the tag marks the end.
    if (tag == kTrailerMagic)
        return false;
    if (tag != kRecordTag)
        throw PayloadError("The updater file is corrupted.");
    std::uint16_t nameLength = 0;
    readOrRaise(payload, nameLength, "Error reading name length");
    // The 6 bytes are the tag and the name length. Checking first keeps the name from running into
    // the trailer.
    if (offset + 6 + nameLength > recordsEnd)
        throw PayloadError("Error reading filename");
    header.name.assign(nameLength, '\0');
    if (payload.read(header.name.data(), nameLength) != nameLength)
        throw PayloadError("Error reading filename");
    for (char& c : header.name)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kNameMask);
    // Cuts the name at its first zero byte. Without one, find returns npos, the largest value, and
    // the minimum keeps the full length. The offsets below still use the stored length.
    header.name.resize(std::min(header.name.size(), header.name.find('\0')));
    readOrRaise(payload, header.fileTime, "Error reading file time");
    if (showProgress)
        host.showStatus("Extracting " + header.name + "...");
    readOrRaise(payload, header.dataLength, "Error reading file length");
    // With offset 100 and a 10-byte name the data starts at 100 + 18 + 10 = 128; 50 bytes of data
    // put the next record at 178.
    std::uint64_t dataStart = offset + kRecordHeaderSize + nameLength;
    if (dataStart + header.dataLength > recordsEnd)
        throw PayloadError("The updater file is corrupted.");
    // Moved before the data is copied, so after a failed copy the offset already points behind
    // this record. The payload itself is now positioned at the data, where copyData goes on
    // reading.
    offset = dataStart + header.dataLength;
    return true;
}

void copyData(ScrambledFile& payload, ScrambledFile& destination, std::uint32_t length) {
    if (payload.copyTo(destination, length, true, false) != length)
        throw PayloadError("The updater file is corrupted.");
}

// Runs the body and turns the exceptions listed here into a message and 0; others pass through. A
// body that returns early counts as success.
template <typename Body>
int reportFailures(SetupHost& host, Body body) {
    try {
        body();
        return 1;
    } catch (const PayloadError& error) {
        host.showError(error.what(), "Error");
    } catch (const std::ios_base::failure&) {
        host.showError("I/O error during extraction.", "Error");
    } catch (const fs::filesystem_error&) {
        host.showError("I/O error during extraction.", "Error");
    } catch (const std::bad_alloc&) {
        host.showError("I/O error during extraction.", "Error");
    }
    return 0;
}

// Windows reads "COM¹" (code page byte 0xB9) like "COM1", and the same for
// the superscripts two and three.
bool isDeviceNumber(unsigned char c) {
    return std::isdigit(c) || c == 0xB9 || c == 0xB2 || c == 0xB3;
}

// Windows takes the name up to its first dot, less the blanks that end it,
// as the device: "NUL .txt" is the NUL device too.
bool isReservedDeviceName(std::string component) {
    component = component.substr(0, component.find('.'));
    // For a string of blanks alone find_last_not_of gives npos, and adding one wraps to 0, so
    // everything is erased.
    component.erase(component.find_last_not_of(' ') + 1);
    std::transform(component.begin(), component.end(), component.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const std::array<const char*, 6> plain = {"CON", "PRN",    "AUX",
                                                     "NUL", "CONIN$", "CONOUT$"};
    if (std::find_if(plain.begin(), plain.end(),
                     [&](const char* name) { return component == name; }) != plain.end())
        return true;
    // Exactly four characters, so "COM1" is reserved but "COM10" and "COMMON" are not.
    return component.size() == 4 &&
           (component.starts_with("COM") || component.starts_with("LPT")) &&
           isDeviceNumber(static_cast<unsigned char>(component[3]));
}

bool isSafeComponent(const std::string& component) {
    // Empty components come from a leading, trailing or doubled separator, so a name such as "\a"
    // is refused here.
    if (component.empty() || component == "." || component == "..")
        return false;
    // Windows drops trailing dots and blanks, which would turn "..." into "..".
    if (component.back() == '.' || component.back() == ' ')
        return false;
    for (unsigned char c : component) {
        // A colon could name a drive or an alternate data stream.
        if (c < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    }
    return !isReservedDeviceName(component);
}

// The name's components joined with this system's separator.
fs::path relativePathOf(const std::string& name) {
    fs::path path;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        // Appending a component that names a drive or root can replace the path built so far, so
        // the result is to be used only after the name has been checked.
        path /= name.substr(start, end - start);
        start = end + 1;
    }
    return path;
}

bool staysInside(const fs::path& directory, const fs::path& target) {
    // Resolves links in the part that exists and normalises the rest, so the target need not exist
    // yet.
    fs::path base = fs::weakly_canonical(directory);
    fs::path joined = fs::weakly_canonical(target);
    auto [baseEnd, joinedAt] =
        std::mismatch(base.begin(), base.end(), joined.begin(), joined.end());
    // Inside means that every component of the base matched and at least one is left over.
    // Comparing components, not characters, keeps "out2" from passing as part of "out", and the
    // directory itself does not count.
    return baseEnd == base.end() && joinedAt != joined.end();
}

} // namespace

std::string makePath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '\\')
        return directory + name;
    return directory + "\\" + name;
}

bool isSafeRecordName(const std::string& name) {
    if (name.empty())
        return false;
    std::size_t start = 0;
    // The bound includes the size so that a trailing separator yields a last, empty component:
    // "a\" gives "a" and then "", which is refused.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        if (!isSafeComponent(name.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

int readPayloadTrailer(ScrambledFile& payload, SetupHost& host, PayloadTrailer& trailer) {
    return reportFailures(host, [&] {
        std::uint64_t end = payload.length();
        std::uint32_t magic = 0;
        // Checked before the seek, where the subtraction would wrap for a shorter file.
        if (end < kTrailerSize)
            throw PayloadError("Unable to read update information.");
        payload.seek(end - kTrailerSize);
        readOrRaise(payload, magic, "Unable to read update information.");
        if (magic != kTrailerMagic)
            throw PayloadError("The updater file has been corrupted.");
        std::uint32_t seed = 0;
        std::uint32_t offset = 0;
        readOrRaise(payload, seed, "Error reading updater data.");
        readOrRaise(payload, offset, "Error reading updater data.");
        // Both numbers are stored XORed with the mask, so applying it again gives them back.
        trailer.seed = seed ^ kTrailerMask;
        trailer.firstRecord = offset ^ kTrailerMask;
        // Has to happen before records are read, which is why the trailer is read first.
        payload.setSeed(trailer.seed);
    });
}

int readPayloadRecord(ScrambledFile& payload, ScrambledFile& destination, std::uint64_t& offset,
                      SetupHost& host, std::uint32_t& tag, std::string& name, bool showProgress) {
    return reportFailures(host, [&] {
        RecordHeader header;
        if (!readRecordHeader(payload, offset, host, tag, header, showProgress))
            return;
        name = header.name;
        copyData(payload, destination, header.dataLength);
    });
}

int extractRecord(ScrambledFile& payload, std::uint64_t& offset, const std::string& directory,
                  SetupHost& host, std::uint32_t& tag, std::string& name, bool showProgress) {
    return reportFailures(host, [&] {
        RecordHeader header;
        if (!readRecordHeader(payload, offset, host, tag, header, showProgress))
            return;
        name = header.name;
        fs::path target = fs::path(directory) / relativePathOf(header.name);
        // Both tests come before any directory or file is created, so a refused name leaves
        // nothing on disk. The name is tested first, and the file system is consulted only when it
        // passes.
        if (!isSafeRecordName(header.name) || !staysInside(directory, target))
            throw PayloadError("The updater file names a file outside the extraction directory: " +
                               header.name);
        fs::create_directories(target.parent_path());
        ScrambledFile file;
        if (!file.createForWriting(target.string()))
            throw PayloadError("Unable to create file for extraction.");
        copyData(payload, file, header.dataLength);
        // Closed before the times are set, so that a late write cannot change them again.
        file.close();
        host.setFileTimes(target.string(), header.fileTime);
    });
}
