// What the rest of the engine needs of the mes lib: its plain-text font
// goes at shutdown.
#pragma once

void DeleteTextDrawFont();
// The font _set_draw_font made; 0 for none (tests).
int TextDrawFontHandle();
