/*
 * Builds the text for a damaged content file, leaving out the second paragraph when there is no
 * detail, and shows it through the common message function.
 */
#include "core/damaged_file_message.h"

#include "core/messages.h"

std::string damagedFileMessage(const std::string& fileName, const std::string& detail) {
    std::string text = "The file " + fileName + " is damaged and cannot be opened.";
    if (!detail.empty())
        text += "\r\n\r\n" + detail;
    return text;
}

void showDamagedFileMessage(const std::string& fileName, const std::string& detail) {
    showMessageCaption(nullptr, "Damaged File", kMessageOk | kMessageStop, "%s",
                       damagedFileMessage(fileName, detail).c_str());
}
