// Lines for the user on standard error. Every line the programs write there
// starts with the program's name, as the user typed it ("navre: ..."), so a
// message is never mistaken for another program's.
#pragma once

// The name lines start with: the file name of argv[0] (taken by
// PlatformInit), "tarvi" before that or when there is none.
void SetReportName(const char* argv0);
const char* ReportName();
// Writes "NAME: " and the formatted text and a line end, in one write, so
// lines of two threads never mix. A line break inside the text (LF, CR LF
// or CR) starts a new line with "NAME: " too.
void ReportLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
