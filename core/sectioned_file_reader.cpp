/*
 * Turns the bytes of a file into lines tagged with their section, in layers: nextByte refills the
 * buffer, readRawLine finds the line ends, readLine drops comments and remembers headings, and
 * readEntry splits what is left. Nothing can be read before open succeeds. It also resets the
 * section, the end mark and the buffer positions, so one object can read several files in turn
 * with a close between them.
 */
#include "core/sectioned_file_reader.h"

#include "core/text_trim.h"

namespace {

std::FILE* openDenyingWrites(const std::string& path) {
#ifdef _WIN32
    // _SH_DENYWR of the C runtime: others may read the file, not write it.
    constexpr int kShareDenyWrite = 0x20;
    return _fsopen(path.c_str(), "rb", kShareDenyWrite);
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// The text of a heading: inside the brackets, the closing one optional.
std::string headingName(const std::string& line) {
    // Trimmed before the bracket test, because "[Skills] # note" arrives as "[Skills] " once its
    // comment is cut.
    std::string name = trimWhiteSpace(std::string_view(line).substr(1));
    if (!name.empty() && name.back() == ']')
        name.pop_back();
    return name;
}

} // namespace

SectionedFileReader::SectionedFileReader(char separator) : separator_(separator) {}

bool SectionedFileReader::open(const std::string& path) {
    if (file_)
        return false;
    file_.reset(openDenyingWrites(path));
    if (!file_)
        return false;
    section_.clear();
    atEnd_ = false;
    position_ = filled_ = 0;
    return true;
}

void SectionedFileReader::close() {
    file_.reset();
    position_ = filled_ = 0;
}

bool SectionedFileReader::readEntry(std::string& section, std::string& key, std::string& value) {
    std::string line;
    if (!readLine(section, line))
        return false;
    // Only the first separator splits: with '=', "a=b=c" gives the key "a" and the value "b=c".
    const std::size_t split = line.find(separator_);
    if (split == std::string::npos) {
        key.clear();
        value = trimWhiteSpace(line);
    } else {
        key = trimWhiteSpace(std::string_view(line).substr(0, split));
        value = trimWhiteSpace(std::string_view(line).substr(split + 1));
    }
    return true;
}

bool SectionedFileReader::readLine(std::string& section, std::string& line) {
    if (atEnd_ || !file_)
        return false;
    std::string raw;
    while (readRawLine(raw)) {
        std::string text = trimWhiteSpace(raw);
        // An indented "  # note" is already trimmed to "# note", so the cut leaves nothing and the
        // line counts as blank.
        if (const std::size_t comment = text.find('#'); comment != std::string::npos)
            text.erase(comment);
        if (text.empty())
            continue;
        if (text.front() == '[') {
            section_ = headingName(text);
            continue;
        }
        section = section_;
        line = std::move(text);
        return true;
    }
    atEnd_ = true;
    return false;
}

bool SectionedFileReader::readRawLine(std::string& line) {
    line.clear();
    for (int c = nextByte(); c >= 0; c = nextByte()) {
        if (c == '\n')
            return true;
        // The byte after a carriage return decides: a line feed belongs to the same line end, any
        // other byte goes back to start the next line, and at the end of the file there is nothing
        // to put back.
        if (c == '\r') {
            if (const int next = nextByte(); next >= 0 && next != '\n')
                pushBack();
            return true;
        }
        line += static_cast<char>(c);
    }
    // A last line without a line end still counts.
    return !line.empty();
}

int SectionedFileReader::nextByte() {
    if (position_ == filled_) {
        filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
        position_ = 0;
        if (filled_ == 0)
            return -1;
    }
    // Without the cast a byte 0xff could come out as -1, which means the end of the file.
    return static_cast<unsigned char>(buffer_[position_++]);
}

void SectionedFileReader::pushBack() {
    // Only ever right after a byte was taken from the current buffer.
    --position_;
}
