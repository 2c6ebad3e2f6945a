/*
 * Carries a run of setup from the payload file to the extracted files, with SetupSession holding
 * what one step leaves for the next. openPayload has to come first: it copies the first record
 * into updateInfoBuffer, which readUpdateInfo parses, and notes in secondRecord where
 * extractAllRecords starts. readUpdateInfo also fills the identification list that
 * searchPreviousVersion tries in the directories it visits.
 */
#include "setup/setup_session.h"

#include "setup/extraction_directory.h"
#include "setup/payload_format.h"
#include "setup/payload_record.h"
#include "setup/setup_host.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kSkipMarker = "skipThisDirectory!";

// Backslashes in identification names are separators on every system.
fs::path joinedPath(const fs::path& directory, const std::string& name) {
    // Where a backslash is an ordinary filename character, bin\app.exe would otherwise name a
    // single file.
    std::string generic = name;
    for (char& c : generic) {
        if (c == '\\')
            c = '/';
    }
    return directory / fs::path(generic).make_preferred();
}

void addIdentificationLines(SetupSession& session, const UpdateInfoSection* section,
                            bool checksums) {
    if (!section)
        return;
    for (const UpdateInfoEntry& entry : section->entries) {
        std::unique_ptr<IdentificationEntry> parsed;
        if (checksums)
            parsed = std::make_unique<ChecksumEntry>(session.installedDirectory);
        else
            parsed = std::make_unique<FileSignatureEntry>();
        // Each parsed line goes to the front, so later lines are tried first: checksum lines A and
        // B, then a signature line C, give the order C, B, A. Lines that do not parse are dropped.
        if (parsed->parseLine(entry.line))
            session.identification.insert(session.identification.begin(), std::move(parsed));
    }
}

// 1 found, 0 not found, -1 cancelled.
int scanForPreviousVersion(SetupSession& session, SetupHost& host, const fs::path& directory,
                           std::string& found) {
    // The marker excludes the directory and everything below it.
    if (std::ifstream(joinedPath(directory, kSkipMarker)).is_open())
        return 0;
    for (const auto& entry : session.identification) {
        // Asked before each entry, so that waiting messages are handled and a cancel takes effect
        // between two file checks.
        if (!host.keepSearching()) {
            session.searching = false;
            session.cancelled = true;
            host.showError("Canceled search for previous version.", "Canceled");
            return -1;
        }
        std::ifstream file(joinedPath(directory, entry->fileName()), std::ios::binary);
        if (file.is_open() && entry->check(file)) {
            found = entry->installationDirectory(directory.string());
            return 1;
        }
    }
    // Subdirectories come after the directory's own files, depth first. A directory that cannot be
    // listed ends the loop through error and counts as no match, so the search goes on elsewhere.
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (session.cancelled)
            return -1;
        // Links are not followed: they could lead the search in circles.
        std::error_code statusError;
        if (!it->is_directory(statusError) || it->is_symlink(statusError))
            continue;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        host.showStatus("Scanning " + it->path().string() + "...");
        int result = scanForPreviousVersion(session, host, it->path(), found);
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace

int openPayload(SetupSession& session, SetupHost& host) {
    session.payload.close();
    if (!session.payload.openForReading(session.dataFile)) {
        host.showError("Unable to read installation information", "Error");
        return 0;
    }
    PayloadTrailer trailer;
    if (!readPayloadTrailer(session.payload, host, trailer))
        return 0;
    // A fresh in-memory file, so nothing from an earlier call stays in the buffer.
    session.updateInfoBuffer = {};
    std::uint64_t offset = trailer.firstRecord;
    std::uint32_t tag = 0;
    std::string name;
    if (!readPayloadRecord(session.payload, session.updateInfoBuffer, offset, host, tag, name,
                           false))
        return 0;
    // readPayloadRecord also returns 1 on reaching the trailer, which here means a payload without
    // records.
    if (tag != kRecordTag) {
        host.showError("Error reading updater data.", "Error");
        return 0;
    }
    session.secondRecord = offset;
    session.updateInfoBuffer.seekToStart();
    return 1;
}

int readUpdateInfo(SetupSession& session, SetupHost& host) {
    UpdateInfo& info = session.updateInfo;
    if (!info.empty())
        return 1;
    info.parse(session.updateInfoBuffer);
    session.applicationName = info.getUpdateInfoValue("Update", "AppName", "");
    std::string key = info.getUpdateInfoValue("Update", "AppDirInstallKey", "");
    // The registry value wins; the Directory value is the fallback when there is no key or the
    // registry gives nothing.
    if (!key.empty())
        session.installedDirectory = host.registryDirectory(key);
    if (session.installedDirectory.empty())
        session.installedDirectory = info.getUpdateInfoValue("Update", "Directory", "");
    if (session.applicationName.empty() || session.installedDirectory.empty()) {
        host.showError("Unable to read update information.", "Error");
        return 0;
    }
    const UpdateInfoSection* checksums = info.findUpdateInfoSection("Checksum");
    if (!checksums)
        checksums = info.findUpdateInfoSection("Checksums");
    // installedDirectory must be settled by now, as each ChecksumEntry is built from it.
    addIdentificationLines(session, checksums, true);
    addIdentificationLines(session, info.findUpdateInfoSection("Files"), false);
    session.installMode = info.findUpdateInfoSection("Install") != nullptr;
    // With an Install section there need be no earlier version to find; without one, at least one
    // identification line must have parsed.
    if (!session.installMode && session.identification.empty()) {
        host.showError("No update information could be obtained.", "Error");
        return 0;
    }
    return 1;
}

int searchPreviousVersion(SetupSession& session, SetupHost& host, const std::string& start,
                          std::string& found) {
    host.showStatus("Searching for previous version...");
    // Not found and cancelled both give 0; session.cancelled tells them apart.
    return scanForPreviousVersion(session, host, fs::path(start), found) == 1 ? 1 : 0;
}

int extractAllRecords(SetupSession& session, SetupHost& host, const std::string& tempBase) {
    if (!session.extractionDirectory.empty())
        removeTempDirectory(session.extractionDirectory);
    session.extractionDirectory = createExtractionDirectory(tempBase);
    if (session.extractionDirectory.empty()) {
        host.showError("Unable to create file for extraction.", "Error");
        return 0;
    }
    // Starts past the update information. The loop ends when extractRecord meets the trailer, so a
    // payload with no further records succeeds and leaves the directory empty.
    std::uint64_t offset = session.secondRecord;
    std::uint32_t tag = kRecordTag;
    while (tag != kTrailerMagic) {
        std::string name;
        if (!extractRecord(session.payload, offset, session.extractionDirectory, host, tag, name,
                           true)) {
            removeTempDirectory(session.extractionDirectory);
            // Cleared so that a later call does not try to remove it again.
            session.extractionDirectory.clear();
            return 0;
        }
    }
    return 1;
}
