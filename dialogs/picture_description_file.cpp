// Writing picture description files: their text, and saving the changed
// ones when the user agrees.
#include "core/host.h"
#include "core/safe_replace.h"
#include "dialogs/picture_keyword_index.h"

namespace {

// An ignore line ends once its words and their spaces pass this column.
constexpr std::size_t kIgnoreLineColumns = 60;

// Turns the synonym map around, from synonym to target into one line per target: cat and kitty,
// both pointing at feline, give "feline: cat kitty". Lines follow keyword ids and the words in a
// line follow the map's order, so the same index gives the same text.
void appendSynonyms(std::string& text, const std::vector<PictureKeyword>& keywords,
                    const std::map<std::string, int>& synonymMap) {
    std::vector<std::vector<const std::string*>> byTarget(keywords.size());
    for (const auto& [synonym, target] : synonymMap)
        if (target >= 0 && static_cast<std::size_t>(target) < keywords.size())
            byTarget[static_cast<std::size_t>(target)].push_back(&synonym);
    for (std::size_t target = 0; target < byTarget.size(); ++target) {
        if (byTarget[target].empty())
            continue;
        text += keywords[target].word;
        text += ':';
        for (const std::string* synonym : byTarget[target]) {
            text += ' ';
            text += *synonym;
        }
        text += "\r\n";
    }
}

// The column counts each word plus one space and is tested after the word is added. Six words of
// nine letters reach 60 and stay on the line; the seventh makes 70 and ends it.
void appendIgnoreWords(std::string& text, const std::set<std::string>& words) {
    std::size_t column = 0;
    for (const std::string& word : words) {
        if (column > 0)
            text += ' ';
        text += word;
        column += word.size() + 1;
        if (column > kIgnoreLineColumns) {
            text += "\r\n";
            column = 0;
        }
    }
    // A column of 0 means the last line is already ended, or there were no words.
    if (column != 0)
        text += "\r\n";
}

} // namespace

std::string KeywordIndex::descriptionFileText(const PictureDescriptionFile& file) {
    std::string text = "[Synonyms]\r\n# List of words that are treated the same.\r\n";
    appendSynonyms(text, keywords_, synonymMap_);
    text += "\r\n[Ignore]\r\n# List of words that should just be ignored when they occur in a "
            "query.\r\n";
    appendIgnoreWords(text, ignoreSet_);
    text += "\r\n[Files]\r\n";
    std::string words;
    for (const PictureFileEntry& entry : pictures_) {
        if (entry.descriptionFile != &file)
            continue;
        // These are the picture's own words, not the keywords they resolve to, so a synonym typed
        // by the user is kept in the file.
        entry.keywordText(*this, words);
        text += entry.name;
        text += ": ";
        text += words;
        text += "\r\n";
    }
    return text;
}

int PictureDescriptionFile::write() {
    const std::string text = owner->descriptionFileText(*this);
    if (!replaceFileSafely(path, [&](FileWriter& writer) { return writer.write(text); }))
        return 0;
    // The flags are cleared only after the replacement succeeded, so a failed write leaves the
    // file due for saving. The index's own flag is left to saveChangedFiles.
    for (PictureFileEntry& entry : owner->pictures())
        if (entry.descriptionFile == this)
            entry.changed = false;
    changed = false;
    return 1;
}

// Files written before a failure have lost their flag, so a second call goes on with the one that
// failed. The index stays marked as changed until a run gets through them all.
int KeywordIndex::saveChangedFiles() {
    for (PictureDescriptionFile& file : descriptionFiles_)
        if (file.changed && !file.write())
            return 0;
    changed_ = false;
    return 1;
}

int KeywordIndex::askSaveChanges() {
    if (!changed_)
        return 1;
    const int answer = showMessageCaption(
        nullptr, "Descriptions Changed", kMessageYesNoCancel | kMessageQuestion, "%s",
        "One or more picture descriptions have changed.\r\n\r\nDo you wish to save the changed "
        "descriptions?");
    if (answer == kAnswerCancel)
        return 0;
    if (answer == kAnswerYes)
        return saveChangedFiles();
    // Declining to save lets the caller go on but clears no flag, so the next call asks again.
    return 1;
}
