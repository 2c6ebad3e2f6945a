#pragma once
// Which picture a display-bitmap item shows for its variable's value.

#include <string>

class ExprValue;

// A number n chooses picture n - 1, clamped to the pictures there are; -1
// when there are none or the value is a string (a string names a file).
int dispBmPictureIndex(const ExprValue& value, int count);

// A picture named by a string value, as it is compared with the one held
// (without regard to case): slashes become backslashes and a leading source
// directory with the separator after it is dropped.
std::string normaliseDispBmPictureName(const std::string& name, const std::string& sourceDirectory);
