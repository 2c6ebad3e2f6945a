#pragma once
// Case of texts in the Windows-1252 code page, as Windows' CharUpperA and
// CharLowerA change it: ASCII letters, the accented letters and the few
// letters of 0x80-0x9F and 0xFF that have a partner; "ß" and "µ", which have
// none in the code page, stay.

#include <string>

char lowerLocaleChar(char c);
char upperLocaleChar(char c);
void lowerLocaleText(std::string& text);
void upperLocaleText(std::string& text);

// Upper-cases the first letter of every word: characters that are not
// letters are skipped up to a letter, which is upper-cased; the rest of that
// word, up to the next white space, stays as it is.
void capitaliseWords(std::string& text);
