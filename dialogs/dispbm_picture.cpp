/*
 * Turns a variable's value into the place of a picture in a list, and brings a picture's path into
 * one form, so that slash style and a leading source directory make no difference when paths are
 * compared.
 */
#include "dialogs/dispbm_picture.h"

#include "core/text_compare.h"
#include "expr/expr_value.h"

#include <algorithm>

namespace {

std::string withBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace

int dispBmPictureIndex(const ExprValue& value, int count) {
    if (count <= 0 || value.isString())
        return -1;
    ExprValue number = value;
    forceInteger(number);
    // Compared before subtracting: the value may be the smallest integer.
    const int32_t n = number.integer();
    // With 4 pictures, 0 gives 0, 3 gives 2 and 9 gives 3.
    if (n <= 1)
        return 0;
    return n > count ? count - 1 : n - 1;
}

std::string normaliseDispBmPictureName(const std::string& name,
                                       const std::string& sourceDirectory) {
    std::string normalised = withBackslashes(name);
    std::string directory = withBackslashes(sourceDirectory);
    while (!directory.empty() && directory.back() == '\\')
        directory.pop_back();
    // The separator must follow the directory, so "C:\pics" is not taken off "C:\pics2\a.bmp".
    if (!directory.empty() && normalised.size() > directory.size() &&
        normalised[directory.size()] == '\\' &&
        equalTextNoCase(std::string_view(normalised).substr(0, directory.size()), directory))
        normalised.erase(0, directory.size() + 1);
    return normalised;
}
