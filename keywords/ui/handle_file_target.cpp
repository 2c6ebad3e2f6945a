/*
 * Moves bytes between memory and a Windows file handle and reports counts, or -1 when a call
 * fails. The methods share the handle's file position, which read and write advance and remaining
 * measures from.
 */
#include "keywords/ui/handle_file_target.h"

#include <algorithm>

namespace {

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kLargestTransfer = 0x40000000;

} // namespace

std::int64_t HandleFileTarget::read(unsigned char* data, std::size_t size) {
    DWORD got = 0;
    // Large requests are cut to one transfer, so a caller may get fewer bytes than it asked for.
    if (!ReadFile(file_, data, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got, nullptr))
        return -1;
    return got;
}

std::int64_t HandleFileTarget::write(const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(size - done, kLargestTransfer));
        if (!WriteFile(file_, data + done, piece, &written, nullptr))
            return -1;
        done += written;
        // A short write ends the loop and shows as a smaller count, not as -1.
        if (written < piece)
            break;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t HandleFileTarget::remaining() {
    LARGE_INTEGER size{};
    LARGE_INTEGER here{};
    const LARGE_INTEGER zero{};
    if (!GetFileSizeEx(file_, &size) || !SetFilePointerEx(file_, zero, &here, FILE_CURRENT))
        return -1;
    // A position past the end gives 0, not a negative count.
    return size.QuadPart > here.QuadPart ? size.QuadPart - here.QuadPart : 0;
}
