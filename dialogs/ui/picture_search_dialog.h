#pragma once
// "Picture Search": queries the picture library's keyword index, shows the
// matching pictures with a preview and their descriptions, lets the user
// edit a description and, when opened for a picture item, puts the chosen
// picture into it.

#include "core/ui/dialog_base.h"
#include "core/ui/subclassed_window.h"
#include "dialogs/picture_keyword_index.h"

#include <memory>
#include <string>

struct CharacterSheet;
struct DialogItem;
class PicturePreview;
class PictureSearchDialog;

// The description edit: Enter keeps what was typed and moves on to the
// next match; Escape while typing puts the description back.
class PictureSearchEdit : public SubclassedWindow {
  public:
    PictureSearchEdit(HWND edit, PictureSearchDialog& owner)
        : SubclassedWindow(edit), owner_(owner) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool editing = false; // the text was changed since it was last shown

  private:
    PictureSearchDialog& owner_;
};

class PictureSearchDialog : public DialogBase {
  public:
    // Sheet and item may be null: the library is only searched.
    PictureSearchDialog(CharacterSheet* targetSheet, HWND parent, DialogItem* targetItem);

    KeywordIndex& index() { return *index_; }
    bool& allowChanges() { return allowChanges_; }
    void updateControls();
    // Reads the description files of the library directory again.
    void reloadDescriptions();

    // The description edit's keys.
    void keepDescriptionAndMoveOn();
    void restoreDescription();

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void placeDialog();
    void loadDescriptions();
    void fillKeywordList();
    void onQueryChanged();
    void onKeywordSelected();
    void search();
    void showMatch(int line);
    bool commitDescription();
    void showDescription(bool selectAll);
    void rewriteCurrentMatchLine();
    void step(int delta);
    void clearSelection();
    void acceptPicture();
    void close(int id);
    void runOptions();
    int matchCount() const;

    CharacterSheet* targetSheet_; // not owned
    DialogItem* targetItem_;      // not owned
    std::unique_ptr<KeywordIndex> index_;
    PicturePreview* preview_ = nullptr;            // owned by its window
    PictureSearchEdit* descriptionEdit_ = nullptr; // owned by its window
    bool allWords_ = false;
    int keywordCount_ = 0;
    int changeGuard_ = 0;
    std::string description_; // as last shown
    PictureFileEntry* currentEntry_ = nullptr;
    int currentMatch_ = -1;
    bool allowChanges_ = false;
    int defaultButton_ = 0;
};
