#pragma once
// The state of one run of setup and the steps the program takes with it:
// read the payload's update information, search for the previous version,
// extract the installer.

#include "setup/identification.h"
#include "setup/scrambled_file.h"
#include "setup/update_info.h"

#include <cstdint>
#include <string>

class SetupHost;

struct SetupSession {
    std::string dataFile;
    ScrambledFile payload{};
    ScrambledFile updateInfoBuffer{};
    UpdateInfo updateInfo;
    std::string applicationName;
    std::string installedDirectory;
    bool installMode = false;
    IdentificationList identification;
    // Empty until an extraction made one; removed with everything in it.
    std::string extractionDirectory;
    std::uint64_t secondRecord = 0;
    bool searching = false;
    bool cancelled = false;
};

// 1 when the trailer is valid and the first record has been copied into the
// buffer; else 0 after an error box. Leaves the payload file open.
int openPayload(SetupSession& session, SetupHost& host);

// 1 when the update information is complete, else 0 after an error box; once
// read, it is not read again.
int readUpdateInfo(SetupSession& session, SetupHost& host);

// 1 with the installation directory of the first match below start.
int searchPreviousVersion(SetupSession& session, SetupHost& host, const std::string& start,
                          std::string& found);

// Extracts every file record into a new directory under tempBase, which
// becomes the session's extraction directory. 0 after an error box, with
// that directory removed again.
int extractAllRecords(SetupSession& session, SetupHost& host, const std::string& tempBase);
