// The text steps that start-up, reset and shutdown call, and the choice
// screen's input that the input handlers call, gathered for their callers.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"
#include "text/choices.h"
#include "text/click_areas.h"
#include "text/def_moji.h"
#include "text/glyph_blit.h"
#include "text/kanji_window.h"
#include "text/mes_display.h"
#include "text/mes_layout.h"
#include "text/select_keys.h"
#include "text/text_font.h"
#include "text/wait_mark.h"
