#pragma once
// The files of the picture library directory: its description files, the
// pictures in its folder tree, and description files made for new pictures.

#include <string>
#include <vector>

class KeywordIndex;
class PictureDescriptionFile;

// The description files ("*.pdsc") directly in the directory, sorted by name.
std::vector<std::string> listDescriptionFiles(const std::string& directory);

// Reads every description file of the directory into the index; each one
// that fails is reported and the next one is still read.
void loadPictureDescriptions(KeywordIndex& index, const std::string& directory);

// The picture files (".jpg", ".jpeg", ".gif", ".png", ".bmp") in the
// directory and its subdirectories, named relative to the library directory
// and sorted. Linked folders are not followed and the tree is read to a
// bounded depth. Names that a description file could not hold (with "#", a
// leading "[" or blanks at either end) are left out. 0 when the user broke
// the scan off.
int scanPictureFiles(const std::string& libraryDirectory, const std::string& directory,
                     std::vector<std::string>& names);

// Adds the names the index does not list yet (without regard to case or to
// the kind of separator), with
// no words, to the target file, which is marked changed; how many.
int addNewPictures(KeywordIndex& index, const std::vector<std::string>& names,
                   PictureDescriptionFile& target);

// The description file new pictures go to when the user names one: a loaded
// one of that file name, or the file read into the index when it already
// holds text, or a new file holding one comment line. Null after a message.
PictureDescriptionFile* openNewDescriptionFile(KeywordIndex& index, const std::string& path);

// Tells the user how many new pictures a search for them found.
void reportNewPictures(int count);
