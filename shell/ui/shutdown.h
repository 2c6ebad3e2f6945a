#pragma once
// Closing the program: asking the document windows, writing the shell's
// settings back and freeing what start-up made.

#include <windows.h>

// The frame's close and close-query messages: refused while the script
// debugger holds a stopped script or a document window stays open.
LRESULT closeFrame(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// The frame's destruction: writes the settings back, frees the shell's
// resources and posts the quit message.
void destroyFrame(HWND frame);

// Asks one MDI child to close; always goes on with the next.
BOOL CALLBACK closeEnumProc(HWND window, LPARAM parameter);
// Sends the message (parameters 0) to one window.
BOOL CALLBACK sendMsgEnumProc(HWND window, LPARAM message);

// Close All: asks every document window to close.
void closeAllDocumentWindows();
// Sends a private message to every document window.
void sendToDocumentWindows(UINT message);
