// Message boxes: the log every box goes into, the scripted answers of
// headless runs, and the modal loop that keeps the thread's timers running
// while a box is up (the engine relies on those timer messages arriving and
// being ignored in its modal wait state).
#include "platform/windows/box.h"
#include "platform/kernel/report.h"
#include "platform/host/backend.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/sjis.h"

#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

// A box gets its answer before it is logged: the backend is asked, a result of 0 passes the
// question to the front of the answer queue, and the button lists supply a default when neither
// gives a usable one. Log and Answers are shared by all functions here; Answers is consumed at the
// front and refilled at the back. The leftover report and the unscripted count rest on the
// scripted flag that MessageBox stores with the entry.
static std::vector<BoxLogEntry> Log;
static std::deque<int> Answers;

// Read in both directions: id to word for the log line, word to id for the answers file. The words
// must stay lowercase, because the loader folds its input before comparing.
static const struct {
  const char* word;
  int id;
} AnswerWords[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                   {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};

static const char* AnswerName(int id) {
  for (const auto& a : AnswerWords)
    if (a.id == id) return a.word;
  return "?";
}

// The buttons of each box type, the first one listed being the answer of an
// unscripted box.
static const int* ButtonsOf(UINT flags) {
  // The closing 0 ends the scan in HasButton, so 0 can never be a button id.
  static const int Ok[] = {IDOK, 0};
  static const int OkCancel[] = {IDCANCEL, IDOK, 0};
  static const int AbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE, 0};
  static const int YesNoCancel[] = {IDCANCEL, IDYES, IDNO, 0};
  static const int YesNo[] = {IDNO, IDYES, 0};
  static const int RetryCancel[] = {IDCANCEL, IDRETRY, 0};
  // Icon and default-button bits are masked off: flags 0x124 leave 4, a Yes/No box whose default
  // is No even though MB_DEFBUTTON2 is set.
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return OkCancel;
    case MB_ABORTRETRYIGNORE: return AbortRetryIgnore;
    case MB_YESNOCANCEL: return YesNoCancel;
    case MB_YESNO: return YesNo;
    case MB_RETRYCANCEL: return RetryCancel;
  }
  return Ok;
}

static bool HasButton(UINT flags, int id) {
  for (const int* b = ButtonsOf(flags); *b; b++)
    if (*b == id) return true;
  return false;
}

void ModalPumpTimers(DWORD ms) {
  DWORD end = ClockNow() + ms;
  for (;;) {
    if (Backend()->PumpInput) Backend()->PumpInput();
    MSG m;
    // Due timers are drained one by one, with input pumped between them, before the clock may
    // move.
    if (TimerTakeDue(0, ClockNow(), true, &m)) {
      DispatchMessage(&m);
      continue;
    }
    // On a real clock the loop ends once no timer is due; `ms` counts for the virtual clock.
    if (!ClockIsVirtual() || TimeReached(ClockNow(), end)) break;
    DWORD next = end, due;
    // The signed difference orders times across the wrap of the counter: due 0xFFFFFFF0 against
    // end 0x10 gives -32, so the timer comes first.
    if (TimerNextDue(0, &due) && (int32_t)(due - end) < 0) next = due;
    ClockAdvanceTo(next);
  }
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  BoxLogEntry e{owner, caption ? SjisToUtf8Lossy(caption) : std::string((const char*)u8"エラー"), SjisToUtf8Lossy(text),
                flags, 0, true};
  // A positive result is the user's answer and is taken unchecked, 0 asks for a scripted one, and
  // a negative one means that showing the box failed.
  int answer = Backend()->ShowBox ? Backend()->ShowBox(owner, e.caption, e.text, flags) : 0;
  const char* note = "";
  if (answer < 0) {
    // Not even the engine's own box could be drawn: the log line below is
    // all the user gets, so it carries the answer taken.
    e.scripted = false;
    note = " (the box could not be shown)";
    answer = ButtonsOf(flags)[0];
  } else if (answer == 0) {
    if (Answers.empty()) {
      e.scripted = false;
      note = " (unscripted: no answer left)";
    } else {
      answer = Answers.front();
      // The answer is spent even when the box has no such button, so the next box takes the one
      // after it.
      Answers.pop_front();
      if (!HasButton(flags, answer)) {
        e.scripted = false;
        note = " (unscripted: the box has no such button)";
      }
    }
    if (!e.scripted) answer = ButtonsOf(flags)[0];
  }
  e.answer = answer;
  ReportLine("box [%s] %s -> %s%s", e.caption.c_str(), e.text.c_str(),
             AnswerName(answer), note);
  // Logged before the timers run, so a box opened by a timer procedure comes after this one in the
  // log.
  Log.push_back(e);
  if (!Backend()->ShowBox || ClockIsVirtual()) ModalPumpTimers(HeadlessBoxDuration());
  return answer;
}

const std::vector<BoxLogEntry>& BoxLog() { return Log; }
void BoxLogClear() { Log.clear(); }
void BoxQueueAnswer(int answer) { Answers.push_back(answer); }
void BoxClearAnswers() { Answers.clear(); }
int BoxAnswersLeft() { return (int)Answers.size(); }

void BoxReportLeftovers() {
  for (int id : Answers) ReportLine("box answers: never used: %s", AnswerName(id));
  for (const BoxLogEntry& e : Log)
    if (!e.scripted) ReportLine("box answers: box \"%s\" was left unscripted", e.text.c_str());
}

int BoxUnscriptedCount() {
  int n = 0;
  for (const BoxLogEntry& e : Log)
    if (!e.scripted) n++;
  return n;
}

int BoxLoadAnswers(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) {
    ReportLine("cannot read the box answers file %s", path);
    return 0;
  }
  char line[512];
  int lineNo = 0, ok = 1;
  // Answers are gathered aside, so a bad line leaves the queue as it was while the loop goes on to
  // report further bad lines.
  std::deque<int> read;
  while (fgets(line, sizeof line, f)) {
    lineNo++;
    char word[32];
    if (sscanf(line, "%31s", word) != 1 || word[0] == '#') continue;
    for (char* c = word; *c; c++)
      if (*c >= 'A' && *c <= 'Z') *c = (char)(*c + 32);
    int id = 0;
    for (const auto& a : AnswerWords)
      if (strcmp(a.word, word) == 0) id = a.id;
    if (!id) {
      // The whole word must be a number in range: "6" is Yes, while "6x" and "8" are refused.
      char* end;
      long v = strtol(word, &end, 10);
      if (*end == 0 && v >= IDOK && v <= IDNO) id = (int)v;
    }
    if (!id) {
      ReportLine("%s:%d: unknown box answer \"%s\"", path, lineNo, word);
      ok = 0;
      continue;
    }
    read.push_back(id);
  }
  fclose(f);
  if (!ok) return 0;
  for (int id : read) Answers.push_back(id);
  return 1;
}
