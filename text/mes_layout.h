// Message layout: the text area of a window record, its cursor and indent,
// and DrawMesChar, which consumes a message up to the next drawn character
// and interprets the control characters and "$" escapes on the way.
//
// Horizontal text runs left to right in lines from the top; vertical text
// runs top to bottom in columns from the right, the cursor's x then being the
// current column's right edge.
#pragma once
#include <cstdint>

// Results of DrawMesChar.
enum MesCharResult { MesDrawn = 0, MesPageEnd = 1, MesClickStop = 2, MesTimedStop = 3 };

void SetTextArea(int record, int x, int y, int w, int h);
void MoveTextArea(int record, int x, int y);
void TextHome(int record);
void TextHomeKeepIndent(int record);
void ClearTextArea(int record);
void ClearTextPage(int32_t record);

// Draws the text from `text` up to and including the next drawn character
// and moves `text` on. At the end of the text the result is 0 with `text` on
// the terminator. A "$W" stop leaves its milliseconds in WaitDeadline.
int DrawMesChar(int record, const char*& text, int update);

// The text fields that commands set; a record number out of range is ignored.
void SetWrapReserve(int record, int32_t v);
// Also puts the line start at the area's left edge.
void SetTabStep(int record, int32_t v);
// The first two bytes of `text`, first byte low; 0 for an empty text.
void SetMesChar(int record, const char* text);
void SetClearMode(int record, int32_t v);
void SetClearColour(int record, int32_t v);
void SetClearSource(int record, int32_t source, int32_t x, int32_t y, int32_t key);
