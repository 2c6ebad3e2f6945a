/*
 * Keeps pictures, the words describing them and the synonyms between words, and answers queries
 * from them. Description files are read section by section into one shared index, where a word
 * becomes a keyword whose id is its position in keywords_. A picture keeps the ids of its own
 * words, while its index is listed under the keyword each word resolves to; search reads those
 * lists. Change flags climb from picture to description file to index. Synonyms have to be known
 * before the pictures that use them, because an existing keyword is not redirected later.
 */
#include "dialogs/picture_keyword_index.h"

#include "core/file_paths.h"
#include "core/sectioned_file_reader.h"
#include "core/text_case.h"
#include "core/text_compare.h"
#include "core/text_trim.h"

#include <algorithm>

namespace {

// How many keywords a synonym chain may pass through, the word included.
constexpr int kMaxSynonymChain = 21;

// The words of a text. Spaces and tabs separate them in the files; line
// breaks count too, so that no word pasted into a description can break
// the line it is written on.
std::vector<std::string_view> splitWords(std::string_view text) {
    // The results are views into the text, so they last only as long as the caller's text does.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Keyword, synonym and ignore lookups all use this form, which is what makes them blind to case.
std::string lowered(std::string_view word) {
    std::string text(word);
    lowerLocaleText(text);
    return text;
}

} // namespace

// Follows synonymTarget until a keyword has none: if kitty points at cat and cat at feline, kitty
// resolves to feline's id. The bounded count also ends a chain that runs in a circle.
int PictureKeyword::resolveSynonym(const KeywordIndex& index) const {
    int current = id;
    for (int looked = 0; looked < kMaxSynonymChain; ++looked) {
        const PictureKeyword& keyword = index.keyword(current);
        if (keyword.synonymTarget < 0)
            return current;
        current = keyword.synonymTarget;
    }
    return id;
}

void PictureDescriptionFile::setChanged(bool flag) {
    changed = flag;
    // Clearing does not climb to the index, since other files may still have changes.
    if (flag)
        owner->setChanged(true);
}

// Takes the picture out of the lists of its old words before adding the new ones, so the lists and
// keywordIds stay in step. It sets no change flag; that is left to the caller.
void PictureFileEntry::setKeywords(KeywordIndex& owner, std::string_view text) {
    for (int id : keywordIds) {
        std::vector<int32_t>& files =
            owner.keywords_[static_cast<size_t>(owner.keyword(id).resolveSynonym(owner))].files;
        // Removes one listing per word. A picture with both cat and its synonym kitty is listed
        // twice under cat, and the two passes remove both.
        if (auto listed = std::find(files.begin(), files.end(), index); listed != files.end())
            files.erase(listed);
    }
    keywordIds.clear();
    for (std::string_view word : splitWords(text)) {
        // addKeyword may grow keywords_ and move its elements, so the keyword is looked up again
        // by id afterwards and no reference is held across the call.
        const int id = owner.addKeyword(word);
        const int target = owner.keyword(id).resolveSynonym(owner);
        keywordIds.push_back(id);
        owner.keywords_[static_cast<size_t>(target)].files.push_back(index);
    }
}

int PictureFileEntry::keywordText(const KeywordIndex& owner, std::string& text) const {
    text.clear();
    for (int id : keywordIds) {
        if (!text.empty())
            text += ' ';
        text += owner.keyword(id).word;
    }
    return static_cast<int>(keywordIds.size());
}

void PictureFileEntry::setChanged(bool flag) {
    changed = flag;
    if (flag && descriptionFile)
        descriptionFile->setChanged(true);
}

KeywordIndex::KeywordIndex() : ignoreSet_{"and", "or", "with", "the", "a"} {}

int KeywordIndex::readDescriptionFile(const std::string& path, std::string& error) {
    error.clear();
    SectionedFileReader reader(':');
    if (!reader.open(path))
        return 0;
    // Added only once the file is open, and before its entries, which keep a pointer to it.
    PictureDescriptionFile& file = addDescriptionFile(path);
    std::string section, key, value;
    while (reader.readEntry(section, key, value)) {
        if (equalTextNoCase(section, "Files")) {
            addFileEntry(key, value, &file);
        } else if (equalTextNoCase(section, "Synonyms")) {
            // A file that lists its synonyms ahead of its pictures gets them resolved; a word
            // already met as a keyword keeps its own meaning.
            addSynonymLine(key, value);
        } else if (equalTextNoCase(section, "Ignore")) {
            addIgnoreWords(value);
        } else {
            error =
                "Unrecognized section [" + section + "] found in keyword description file: " + path;
            return 0;
        }
    }
    return 1;
}

PictureDescriptionFile& KeywordIndex::addDescriptionFile(const std::string& path) {
    return descriptionFiles_.emplace_back(path, *this);
}

PictureDescriptionFile* KeywordIndex::findDescriptionFile(std::string_view name) {
    for (PictureDescriptionFile& file : descriptionFiles_)
        if (equalTextNoCase(fileNamePart(file.path), name))
            return &file;
    return nullptr;
}

int KeywordIndex::addFileEntry(const std::string& name, std::string_view keywords,
                               PictureDescriptionFile* descriptionFile) {
    PictureFileEntry& entry = pictures_.emplace_back();
    entry.name = name;
    // The index must equal the position in pictures_ and be set before setKeywords, which copies
    // it into the keyword lists that search uses as subscripts.
    entry.index = static_cast<int>(pictures_.size() - 1);
    entry.descriptionFile = descriptionFile;
    entry.setKeywords(*this, keywords);
    return entry.index;
}

PictureFileEntry* KeywordIndex::findFileEntry(std::string_view name) {
    for (PictureFileEntry& entry : pictures_)
        if (equalTextNoCase(entry.name, name))
            return &entry;
    return nullptr;
}

int KeywordIndex::addKeyword(std::string_view word) {
    std::string key = lowered(word);
    if (auto found = keywordMap_.find(key); found != keywordMap_.end())
        return found->second;
    // Ids are positions, so keywords must not be removed or reordered one by one.
    const int id = static_cast<int>(keywords_.size());
    keywords_.push_back({key, id, {}, -1});
    keywordMap_.emplace(std::move(key), id);
    return id;
}

bool KeywordIndex::findKeyword(std::string_view word, int& id) const {
    auto found = keywordMap_.find(lowered(word));
    if (found == keywordMap_.end())
        return false;
    id = found->second;
    return true;
}

// The word may itself be a synonym from an earlier line; the new synonyms then form a chain
// through it.
void KeywordIndex::addSynonymLine(std::string_view word, std::string_view words) {
    const int target = addKeyword(word);
    for (std::string_view synonym : splitWords(words))
        addSynonym(synonym, target);
}

void KeywordIndex::addSynonym(std::string_view word, int targetId) {
    std::string key = lowered(word);
    // A synonym given twice keeps its first target, because emplace does not overwrite.
    synonymMap_.emplace(key, targetId);
    if (keywordMap_.count(key))
        return; // a keyword keeps its own meaning
    const int id = static_cast<int>(keywords_.size());
    keywords_.push_back({key, id, {}, targetId});
    keywordMap_.emplace(std::move(key), id);
}

void KeywordIndex::addIgnoreWords(std::string_view words) {
    for (std::string_view word : splitWords(words))
        ignoreSet_.insert(lowered(word));
}

// Counts hits per picture over the query's words, resolving synonyms first. Without allWords each
// word adds its pictures; with it the first counted word supplies the candidates and later words
// only strike some out.
int KeywordIndex::search(std::string_view query, bool allWords,
                         std::vector<PictureFileEntry*>& results) {
    results.clear();
    const std::vector<std::string_view> words = splitWords(query);
    if (words.empty()) {
        for (PictureFileEntry& entry : pictures_)
            if (entry.keywordIds.empty())
                results.push_back(&entry);
        return results.empty() ? 0 : 1;
    }
    // Hits per picture, and the pictures that have some, in the order they
    // were first hit; one pass over each keyword's pictures.
    std::vector<int> hits(pictures_.size(), 0);
    std::vector<int32_t> hit;
    std::vector<char> inWord;
    bool counted = false;
    for (std::string_view word : words) {
        const std::string key = lowered(word);
        // Ignored words neither add nor exclude pictures. A query made up only of them finds
        // nothing, unlike an empty query.
        if (ignoreSet_.count(key))
            continue;
        int id = 0;
        // With allWords one unknown word rules out every picture; results was emptied at the
        // start.
        if (!findKeyword(key, id)) {
            if (allWords)
                return 0;
            counted = true;
            continue;
        }
        const std::vector<int32_t>& files = keyword(keyword(id).resolveSynonym(*this)).files;
        if (!allWords || !counted) {
            // The old count is tested, so a picture listed twice under a keyword gets 2 hits but
            // enters hit once.
            for (int32_t picture : files)
                if (hits[static_cast<size_t>(picture)]++ == 0)
                    hit.push_back(picture);
        } else {
            inWord.assign(pictures_.size(), 0);
            for (int32_t picture : files)
                inWord[static_cast<size_t>(picture)] = 1;
            // Hits are not raised here, so with allWords the order rests on the first counted word
            // alone.
            std::erase_if(hit,
                          [&](int32_t picture) { return !inWord[static_cast<size_t>(picture)]; });
        }
        counted = true;
    }
    // Hits of 1, 3 and 3 for pictures 0, 1 and 2 give the order 1, 2, 0.
    std::sort(hit.begin(), hit.end(), [&](int32_t a, int32_t b) {
        const int hitsA = hits[static_cast<size_t>(a)], hitsB = hits[static_cast<size_t>(b)];
        return hitsA != hitsB ? hitsA > hitsB : a < b;
    });
    for (int32_t picture : hit)
        results.push_back(&pictures_[static_cast<size_t>(picture)]);
    return results.empty() ? 0 : 1;
}

// Pointers to entries or description files, search results included, are invalid after this, and
// ids start again from 0. The ignore words stay.
void KeywordIndex::clear() {
    descriptionFiles_.clear();
    keywords_.clear();
    keywordMap_.clear();
    synonymMap_.clear();
    pictures_.clear();
    // Nothing is left that could be saved.
    changed_ = false;
}

std::vector<std::string> KeywordIndex::sortedKeywordWords() const {
    std::vector<std::string> words;
    words.reserve(keywords_.size());
    // Synonyms have keyword records of their own, so they appear in the list too.
    for (const PictureKeyword& keyword : keywords_)
        words.push_back(keyword.word);
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    return words;
}
