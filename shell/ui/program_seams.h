#pragma once
// The seams of the program. A library that must reach up owns a small
// interface, and the library above that answers it installs its answer at
// start-up: each answering library has one function that installs all it
// answers. A seam used before its answer is installed reports an internal
// error, unless its header says what doing without it means.

// What the shell answers: its state as the program context, the frame's
// services to document windows, the item selection window as it opens and
// closes, and the windows the data-sheet registry closes and updates.
void installShellUiSeams();

// Every library's seams, bottom to top; start-up runs it once, after it has
// installed the program's host and before any window is made or formula read.
void installProgramSeams();
