// Self-removal for uninstallers: a batch in the temporary folder that
// deletes the program file once it has ended, removes its folder when empty
// and deletes itself (its shell twin is what runs here); and a relaunch of
// the program from a temporary copy.
#pragma once
#include <cstddef>

// Writes "DelKQ.bat" into the temporary folder and starts it. Nothing is
// reported: failure leaves everything in place.
void CreateSelfDeleteBatch();
// The batch's text for a program path, its folder and the batch's own path,
// into `out` of `size` bytes. 0 (and an empty `out`) when it does not fit.
int FormatSelfDeleteBatch(char* out, size_t size, const char* program, const char* folder, const char* batch);
// A usable folder with one trailing "\": the temporary folder, else the
// Windows folder, else "c:\". `dest` holds at least 261 bytes.
void GetWorkDirectory(char* dest);
// Copies the program to a temporary file and starts the copy with the
// command line "<copy> /w<process> /d<program> /r<folder> /f<file> /e".
// 0 when the copy could not be made.
int RelaunchFromTemp();
