#pragma once
// Reads the program's small ini-like text files: lines grouped under
// "[section]" headings, "#" comments and blank lines skipped, entries split
// at a separator the caller chooses. Line feeds, carriage return plus line
// feed and lone carriage returns all end a line.

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class SectionedFileReader {
  public:
    explicit SectionedFileReader(char separator);

    // False when a file is already open or the file cannot be opened. Others
    // may read the file meanwhile but not write it.
    bool open(const std::string& path);
    // The next entry: key and value are the text before and after the first
    // separator, trimmed; a line without one gives an empty key and the line
    // as the value. False at the end.
    bool readEntry(std::string& section, std::string& key, std::string& value);
    // The next line that is neither blank nor a comment, trimmed in front and
    // cut at its "#", with the section it belongs to. False at the end.
    bool readLine(std::string& section, std::string& line);
    void close();

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool readRawLine(std::string& line);
    // The next byte, or -1 at the end of the file.
    int nextByte();
    void pushBack();

    char separator_;
    std::string section_;
    bool atEnd_ = false;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::array<char, 512> buffer_{};
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};
