#pragma once
// What the Preferences dialog edits and the rules of its OK: the delay in
// seconds, the source directory that must exist, the keys it writes and when
// the dialog background must be made again.

#include "core/preferences.h"
#include "core/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

// The light grey of dialogs while no colour of their own is chosen.
inline constexpr long kDefaultDialogBackground = 0xC0C0C0;

// The dialog's fields. Only the preferences the dialog shows are taken from
// prefs on OK.
struct PreferencesDialogValues {
    Preferences prefs;
    long dialogColour = kDefaultDialogBackground; // the working colour
    std::string sourceDirectory;
    std::string editor;
    std::string delaySeconds; // the data-sheet loading delay as shown
};

// The values the dialog opens with: the preferences, the source directory and
// the dialog background colour in use; "Editor" and "CopyrightDelay" are read
// from the store now.
PreferencesDialogValues readPreferencesDialogValues(SettingsHandle settings,
                                                    std::string_view mainSection,
                                                    const Preferences& prefs,
                                                    const std::string& sourceDirectory,
                                                    long dialogColour);

// Milliseconds shown as seconds with one decimal.
std::string formatLoadingDelay(long milliseconds);
// Seconds as entered, in whole milliseconds from 0 to 60000; text that is no
// number counts as 0.
long parseLoadingDelay(std::string_view seconds);

// The message that keeps the dialog open when nothing of the source
// directory's name exists; none when it does.
std::optional<std::string> checkSourceDirectory(const std::string& directory);

// OK: takes the dialog's preferences and source directory (cut to 259
// characters) and writes them, the editor and the delay to the store. The
// dialog background is the caller's (see below).
void acceptPreferencesDialogValues(SettingsHandle settings, std::string_view mainSection,
                                   const PreferencesDialogValues& values, Preferences& prefs,
                                   std::string& sourceDirectory);

// Whether OK must make the dialog background again: the preference or the
// working colour differs from what the dialog opened with.
bool dialogBackgroundChanged(bool wasOn, long wasColour, bool on, long colour);
// The colour dialogs get: the working colour while the preference is on,
// else the light grey.
long dialogBackgroundFor(bool on, long colour);
// Keeps the preference and the colour in use in prefs and the store.
void writeDialogBackground(SettingsHandle settings, Preferences& prefs, bool on, long colour);
