// Message boxes. Text and caption are Shift-JIS; the backend converts them
// for display. Headless runs answer from the scripted answers file.
#pragma once
#include "platform/wintypes.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_ABORTRETRYIGNORE = 0x02;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_RETRYCANCEL = 0x05;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_TYPEMASK = 0x0F;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Runs a modal box owned by `owner` (0: none). While it is up, the owner's
// timers keep being dispatched, as a real modal loop would.
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// Every box is logged (caption and text in UTF-8) to stderr and here.
// Headless runs take answers from the answers file (--box-answers FILE): one
// answer per line, in the order the boxes come: ok, cancel, abort, retry,
// ignore, yes, no, or the number of the answer. Blank lines and lines that
// begin with "#" are skipped; anything after the first word is a comment.
// An answer the box has no button for, and a box with no answer left, are
// "unscripted": such a box answers Cancel when it has that button, else OK,
// else its safe choice (Abort, No), and tests treat it as a failure.
#include <string>
#include <vector>

struct BoxLogEntry {
  HWND owner;
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  UINT flags;
  int answer;
  bool scripted;
};

const std::vector<BoxLogEntry>& BoxLog();
void BoxLogClear();
// Reads an answers file; 1 on success, 0 when unreadable or a line holds no
// known answer (the reason goes to stderr).
int BoxLoadAnswers(const char* path);
// Tells on stderr the answers never used and the boxes left unscripted.
void BoxReportLeftovers();
// Appends one answer (IDOK...IDNO) to the scripted answers.
void BoxQueueAnswer(int answer);
void BoxClearAnswers();
int BoxAnswersLeft();
// The number of logged boxes that were not scripted.
int BoxUnscriptedCount();
