// Runs setup's payload reading on a file made of the input: the trailer, the
// update information and the extraction of every record into a new directory,
// which must be gone again and must be the only thing ever written.

#include "setup/extraction_directory.h"
#include "setup/setup_host.h"
#include "setup/setup_session.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SilentHost : public SetupHost {
  public:
    void showError(const std::string&, const std::string&) override {}
    void showStatus(const std::string&) override {}
    bool keepSearching() override { return true; }
    std::string registryDirectory(const std::string&) override { return {}; }
    void setFileTimes(const std::string&, std::uint64_t) override {}
};

// A private directory holding the payload file and the extraction base; made
// anew for each input and removed after it, as libFuzzer may end the process
// without running exit handlers.
fs::path makeWorkDirectory() {
    fs::path made = fs::temp_directory_path() / ("setup-fuzz-" + std::to_string(getpid()));
    fs::create_directories(made / "base");
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fs::path dir = makeWorkDirectory();
    fs::path file = dir / "payload.bin";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    SilentHost host;
    SetupSession session;
    session.dataFile = file.string();
    if (openPayload(session, host) && readUpdateInfo(session, host)) {
        bool extracted = extractAllRecords(session, host, (dir / "base").string());
        if (!extracted && fs::exists(dir / "base") && !fs::is_empty(dir / "base"))
            __builtin_trap();
        if (extracted)
            removeTempDirectory(session.extractionDirectory);
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name != "payload.bin" && name != "base")
            __builtin_trap();
    }
    fs::remove_all(dir);
    return 0;
}
