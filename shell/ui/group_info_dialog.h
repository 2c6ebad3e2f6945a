#pragma once
// Modify | Info of a group window: the game system, character template,
// filter and print template that go with the group.

#include <windows.h>

#include <string>

struct GroupNames {
    std::string gameSystem;
    std::string templateName;
    std::string filterName;
    std::string printTemplateName;
};

// Shows the names for change; true when OK changed any of them.
bool runGroupInfoDialog(HWND owner, GroupNames& names);
