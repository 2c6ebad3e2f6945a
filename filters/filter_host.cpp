#include "filters/filter_host.h"

#include <utility>

namespace {

FilterTextAsker& textAsker() {
    static FilterTextAsker asker;
    return asker;
}

} // namespace

FilterTextAsker setFilterTextAsker(FilterTextAsker asker) {
    return std::exchange(textAsker(), std::move(asker));
}

bool askFilterText(const std::string& prompt, std::string& text) {
    return textAsker() && textAsker()(prompt, text);
}
