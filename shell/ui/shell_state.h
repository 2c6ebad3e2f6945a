#pragma once
// Program-wide state of the shell: created at start-up, freed at shutdown.

#include "core/ui/program_context.h"
#include "core/ui/unique_handle.h"

#include <windows.h>

#include <string>

using UniqueFont = UniqueHandle<HFONT, DeleteObject>;
using UniqueMenu = UniqueHandle<HMENU, DestroyMenu>;
using UniqueLibrary = UniqueHandle<HMODULE, FreeLibrary>;
using UniqueHook = UniqueHandle<HHOOK, UnhookWindowsHookEx>;

// A window kind's menu and the submenu the MDI client fills with the open
// windows while that menu is installed.
struct KindMenu {
    UniqueMenu menu;
    HMENU windowList = nullptr;
};

struct ShellMenus {
    KindMenu frame;                   // "Vorn"
    KindMenu charsheet;               // "VornChar"
    HMENU listFormat = nullptr;       // the "List Format" submenu of "VornChar"
    KindMenu richEdit;                // "VornRichEd"
    KindMenu printTemplate;           // "VornPTEMP"
    HMENU printTemplateMenus[3] = {}; // its submenus 5, 6 and 7 of 6
    KindMenu text;                    // "VornText"
    KindMenu datasheet;               // "VornDATA"
    KindMenu tabbedDatasheet;         // "LumTDS"
    KindMenu dialogEditor;            // "VornDLGED"
};

// Tables loaded from the resources are freed with the module, never by hand.
struct ShellAccelerators {
    HACCEL macroDatasheet = nullptr; // "MDSACCEL"
    HACCEL frame = nullptr;          // "VornACCEL"
    HACCEL edit = nullptr;           // "VornEDITACCEL"
    HACCEL list = nullptr;           // "LISTACCEL"
    HACCEL printTemplate = nullptr;  // "PRTACCEL"
    HACCEL text = nullptr;           // "VornTEXT"
    HACCEL richEdit = nullptr;       // "VornRICHED"
};

// The part window helpers below the shell read is its program context, which
// start-up installs.
struct ShellState : ProgramContext {
    std::string mainSectionName; // "zentor": frame class and main settings section
    std::string windowTitle;
    HWND statusBar = nullptr;
    HWND mainBar = nullptr;
    HWND dialogEditorBar = nullptr;
    int dialogEditorBarUsers = 0;
    HWND printTemplateBar = nullptr;
    int printTemplateBarUsers = 0;
    UINT commonDialogHelpMessage = 0; // the registered "commdlg_help" message
    UniqueFont sharedFont;            // the small font of bars, tooltips and custom controls
    UniqueLibrary richEditLibrary;
    bool richEdit2 = false; // RICHED20.DLL rather than riched32.dll
    ShellMenus menus;
    ShellAccelerators accelerators;
    HACCEL currentAccelerators = nullptr;    // the active window kind's table
    HACCEL scriptMenuAccelerators = nullptr; // the active sheet's script menus, if any
    HWND activeModelessDialog = nullptr;     // gets dialog keyboard handling in the loop
    UniqueHook helpHook;
    DWORD windowsSettingsTick = 0; // when Windows last announced a settings change
};

extern ShellState shell;
