#pragma once
// The keyword index of the picture library: the pictures that the picture
// description files (".pdsc") of the library directory describe, the words
// that describe them, the words that mean the same as others and the words
// a query passes over. The library dialog loads every description file into
// one index, queries it, edits pictures' words and writes changed files back.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeywordIndex;

struct PictureKeyword {
    std::string word; // lower case
    int id = 0;
    // The pictures listed under this keyword: a picture once for each of its
    // words that stands for it.
    std::vector<int32_t> files;
    int synonymTarget = -1; // the keyword this word is a synonym of

    // The id of the keyword this word stands for. Chains are followed for at
    // most 21 keywords; a longer chain leaves the word standing for itself.
    int resolveSynonym(const KeywordIndex& index) const;
};

class PictureDescriptionFile {
  public:
    PictureDescriptionFile(std::string path, KeywordIndex& owner)
        : path(std::move(path)), owner(&owner) {}

    // A non-zero flag also marks the index changed.
    void setChanged(bool flag);
    // Writes the file through the program's safe replacement; 1, or 0 after
    // the user was told what failed.
    int write();

    std::string path;
    bool changed = false;
    KeywordIndex* owner; // not owned
};

struct PictureFileEntry {
    std::string name; // relative to the library directory, as read
    // The picture's words in their order (not resolved to synonyms).
    std::vector<int> keywordIds;
    int index = 0;
    PictureDescriptionFile* descriptionFile = nullptr; // not owned
    bool changed = false;

    // Replaces the picture's words by those of the text (split at spaces
    // and tabs).
    void setKeywords(KeywordIndex& owner, std::string_view text);
    // The words joined by single spaces; their number.
    int keywordText(const KeywordIndex& owner, std::string& text) const;
    // A non-zero flag also marks its description file changed.
    void setChanged(bool flag);
};

class KeywordIndex {
  public:
    // Empty, with "and", "or", "with", "the" and "a" as ignore words.
    KeywordIndex();
    KeywordIndex(const KeywordIndex&) = delete;
    KeywordIndex& operator=(const KeywordIndex&) = delete;

    // Reads one description file into the index: 1, or 0 with the error
    // (empty when the file does not open). What was read before an error
    // stays in the index.
    int readDescriptionFile(const std::string& path, std::string& error);
    PictureDescriptionFile& addDescriptionFile(const std::string& path);
    // The file whose path's file-name part equals the name without regard
    // to case.
    PictureDescriptionFile* findDescriptionFile(std::string_view name);
    // Appends a picture (a name already present is added again); its index.
    int addFileEntry(const std::string& name, std::string_view keywords,
                     PictureDescriptionFile* descriptionFile);
    // The first picture of that name without regard to case.
    PictureFileEntry* findFileEntry(std::string_view name);
    // The id of the lower-cased word, appended as a keyword when missing.
    int addKeyword(std::string_view word);
    bool findKeyword(std::string_view word, int& id) const;
    // One "Synonyms" entry: the words of the text mean the word.
    void addSynonymLine(std::string_view word, std::string_view words);
    void addSynonym(std::string_view word, int targetId);
    // One "Ignore" entry.
    void addIgnoreWords(std::string_view words);

    // The pictures the query finds, most hits first (equal hits by index);
    // allWords keeps only pictures that every counted word finds. An empty
    // query finds the pictures without words. 1 when something was found.
    int search(std::string_view query, bool allWords, std::vector<PictureFileEntry*>& results);

    // When the index changed, asks whether to save; 0 means stay (the user
    // cancelled or a save failed).
    int askSaveChanges();
    // Writes every changed description file in load order; 0 at the first
    // failure (after a message), 1 when all were written.
    int saveChangedFiles();
    // Forgets keywords, synonyms, pictures and description files; the ignore
    // words and the changed flag stay.
    void clear();

    // The text of a description file as it is written: the synonyms and
    // ignore words of the whole index, the pictures of this file.
    std::string descriptionFileText(const PictureDescriptionFile& file);

    const std::vector<PictureKeyword>& keywords() const { return keywords_; }
    const PictureKeyword& keyword(int id) const { return keywords_[static_cast<size_t>(id)]; }
    // Every keyword's word, sorted: the keyword list shows them.
    std::vector<std::string> sortedKeywordWords() const;
    std::deque<PictureFileEntry>& pictures() { return pictures_; }
    std::deque<PictureDescriptionFile>& descriptionFiles() { return descriptionFiles_; }
    bool isChanged() const { return changed_; }
    void setChanged(bool flag) { changed_ = flag; }

  private:
    friend struct PictureFileEntry;

    // Deques: entries and files are held by address (list lines, pictures'
    // description files) while more are added.
    std::deque<PictureDescriptionFile> descriptionFiles_;
    std::vector<PictureKeyword> keywords_;
    std::unordered_map<std::string, int> keywordMap_;
    std::map<std::string, int> synonymMap_; // ordered: files are written alike each time
    std::set<std::string> ignoreSet_;
    std::deque<PictureFileEntry> pictures_;
    bool changed_ = false;
};
