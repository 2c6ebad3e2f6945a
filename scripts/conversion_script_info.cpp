#include "scripts/conversion_script_info.h"

#include "core/file_paths.h"
#include "scripts/script_state.h"

#include <cstdio>
#include <memory>

namespace {

// A header names a few values: it fits well within the head read of a file
// that may be of any size.
constexpr std::size_t kConversionScriptHead = 8192;

} // namespace

int readConversionScriptInfo(const std::string& path, ScriptHeader& header) {
    header = ScriptHeader();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return 0;
    header.text.resize(kConversionScriptHead);
    header.text.resize(std::fread(header.text.data(), 1, header.text.size(), file.get()));
    scriptRunState().lastItemAdded = nullptr;
    return readScriptHeaderText(fileNamePart(path), header);
}
