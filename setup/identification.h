#pragma once
// How setup recognises an installed previous version: a file of the
// installation either has a known whole-file checksum or holds a known
// pattern of three words.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// The 32-bit rotation left by count modulo 32; a negative count rotates right.
std::uint32_t rotateLeft(std::uint32_t value, int count);

// 1 with the checksum of the file's bytes from its position to its end, 0 on
// a read error.
int fileChecksum(std::istream& file, std::uint32_t& checksum);

class IdentificationEntry {
  public:
    virtual ~IdentificationEntry() = default;
    // 1 when the line holds every value of this kind.
    virtual int parseLine(const std::string& line) = 0;
    // 1 when the open file matches.
    virtual int check(std::istream& file) const = 0;
    virtual std::string installationDirectory(const std::string& foundIn) const = 0;
    const std::string& fileName() const { return fileName_; }

  protected:
    std::string fileName_;
};

class ChecksumEntry : public IdentificationEntry {
  public:
    // installedDirectory: what the update information or the registry names,
    // empty when neither does.
    explicit ChecksumEntry(std::string installedDirectory)
        : installedDirectory_(std::move(installedDirectory)) {}
    int parseLine(const std::string& line) override;
    int check(std::istream& file) const override;
    std::string installationDirectory(const std::string& foundIn) const override;
    std::uint32_t checksum() const { return checksum_; }

  private:
    std::string installedDirectory_;
    std::uint32_t checksum_ = 0;
};

class FileSignatureEntry : public IdentificationEntry {
  public:
    int parseLine(const std::string& line) override;
    int check(std::istream& file) const override;
    std::string installationDirectory(const std::string& foundIn) const override { return foundIn; }

  private:
    std::uint32_t words_[3] = {};
};

// Searched in order; each new entry goes in front, so the last line read is
// tried first.
using IdentificationList = std::vector<std::unique_ptr<IdentificationEntry>>;
