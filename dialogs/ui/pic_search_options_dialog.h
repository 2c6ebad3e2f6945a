#pragma once
// "Picture Search Options": whether descriptions may be edited, the library
// directory, and the search for pictures that no description lists yet.

#include "core/ui/dialog_base.h"

class PictureSearchDialog;

class PicSearchOptionsDialog : public DialogBase {
  public:
    PicSearchOptionsDialog(HWND parent, PictureSearchDialog& search);

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void fillDescriptionFileList();
    void changeDirectory();
    void searchForNewPictures();

    PictureSearchDialog& search_;
};
