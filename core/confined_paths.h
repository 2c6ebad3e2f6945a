#pragma once
// The files that a document's formulas may look at (fileexists,
// listdirectory, getfilevalue). Formulas come inside sheets, templates and
// data sheets that anyone may hand the user, so they may not probe the whole
// disk, and must never name a network share: opening "\\server\share" makes
// Windows connect out with the user's credentials.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The canonical form of path when it lies inside one of the allowed
// directories (or is one); nothing otherwise. A relative path is taken from
// baseDirectory. ".." and symbolic links are resolved before the check, so
// neither leads out. Refused whatever the directories: network paths
// ("\\server\...", "//server/..."), device paths ("\\.\", "\\?\", and "CON",
// "NUL", "COM1" ... as any part, with or without an extension), a colon
// other than that of a leading drive ("C:\..."), and a drive without a
// separator after it ("C:x", relative to that drive's current directory).
std::optional<std::string> confineDocumentPath(std::string_view path,
                                               std::string_view baseDirectory,
                                               const std::vector<std::string>& allowedDirectories);

// The canonical form of a local path, a relative one taken from
// baseDirectory, wherever it lies; nothing for the network and device paths
// refused above, which no document may make the program touch.
std::optional<std::string> localDocumentPath(std::string_view path, std::string_view baseDirectory);
