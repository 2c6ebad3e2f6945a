#include "filters/filter_host.h"

#include <utility>

namespace {

FilterTextAsker& textAsker() {
    static FilterTextAsker asker;
    return asker;
}

FilterPictureEncoder& installedPictureEncoder() {
    static FilterPictureEncoder encoder;
    return encoder;
}

FilterSkinPictureSource& installedSkinSource() {
    static FilterSkinPictureSource source;
    return source;
}

} // namespace

const FilterPictureEncoder& filterPictureEncoder() {
    return installedPictureEncoder();
}

const FilterSkinPictureSource& filterSkinPictureSource() {
    return installedSkinSource();
}

FilterTextAsker setFilterTextAsker(FilterTextAsker asker) {
    return std::exchange(textAsker(), std::move(asker));
}

bool askFilterText(const std::string& prompt, std::string& text) {
    return textAsker() && textAsker()(prompt, text);
}

FilterPictureEncoder setFilterPictureEncoder(FilterPictureEncoder encoder) {
    return std::exchange(installedPictureEncoder(), std::move(encoder));
}

FilterSkinPictureSource setFilterSkinPictureSource(FilterSkinPictureSource source) {
    return std::exchange(installedSkinSource(), std::move(source));
}
