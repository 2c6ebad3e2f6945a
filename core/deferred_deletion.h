#pragma once
// Files handed to other programs, which may still hold them open, are listed
// in "LumDeleteFileList.txt" in the temporary directory and deleted when the
// program exits; what cannot be deleted yet waits for the next exit.
//
// Only the program's own temporary files are deleted: an entry must lie
// inside the temporary directory and must have been listed by this run or
// have been waiting in the list when this run began. Anything else in the
// list (edited in by someone else) is left alone.

#include <set>
#include <string>

class DeferredDeletionList {
  public:
    // Notes the entries already waiting in the directory's list.
    explicit DeferredDeletionList(std::string temporaryDirectory);

    const std::string& listPath() const { return listPath_; }

    // Appends the path to the list; false (nothing listed) for a path outside
    // the temporary directory or when the list cannot be written.
    bool schedule(const std::string& path);

    // Deletes the listed files, then the list unless a file could not be
    // deleted (a missing file does not count), and then the temporary
    // directory when nothing else is left in it.
    void deleteAll();

  private:
    bool isInsideTemporaryDirectory(const std::string& path) const;

    std::string temporaryDirectory_;
    std::string listPath_;
    std::set<std::string> trusted_;
};

// The program-wide list, in the temporary directory of the source directory
// (named at start-up, when that is known; the directory is made by whoever
// first puts a file there). Without it nothing is listed.
void initDeferredDeletion(const std::string& sourceDirectory);
void scheduleFileDeletion(const std::string& path);
void deleteScheduledFiles();
