#include "filters/filter_extension.h"

#include "core/text_compare.h"

#include <array>

namespace {

// Kinds that the shell hands to a viewer or an editor. A list of kinds to
// allow rather than of kinds to refuse: what runs when opened differs from
// one system to the next, and a kind not listed is refused, not guessed at.
constexpr std::array<std::string_view, 14> kDocumentExtensions = {
    "txt", "text", "rtf", "htm", "html", "csv", "tsv",
    "xml", "doc",  "wri", "tex", "ps",   "pdf", "md",
};

} // namespace

bool isDocumentExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    for (std::string_view known : kDocumentExtensions)
        if (extension.size() == known.size() && equalTextNoCase(extension, known))
            return true;
    return false;
}
