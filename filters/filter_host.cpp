#include "filters/filter_host.h"

#include <utility>

namespace {

FilterTextAsker& textAsker() {
    static FilterTextAsker asker;
    return asker;
}

FilterSkinPictureSource& installedSkinSource() {
    static FilterSkinPictureSource source;
    return source;
}

} // namespace

const FilterSkinPictureSource& filterSkinPictureSource() {
    return installedSkinSource();
}

FilterTextAsker setFilterTextAsker(FilterTextAsker asker) {
    return std::exchange(textAsker(), std::move(asker));
}

bool askFilterText(const std::string& prompt, std::string& text) {
    return textAsker() && textAsker()(prompt, text);
}

FilterSkinPictureSource setFilterSkinPictureSource(FilterSkinPictureSource source) {
    return std::exchange(installedSkinSource(), std::move(source));
}
