// The attribute overrides of a message and the vertical-text switch.
#include "text/text_attrs.h"

#include "core/base/script_vars.h"

// Keeps one saved value and one mark per attribute; the mark protects the first saved value, so
// repeated overrides change only the script variable and a restore goes back to the value before
// them all.
int32_t TextVertical = 0;

void SetTextVertical(int32_t v) { TextVertical = v; }

static int32_t SavedAttr[7];
static bool AttrMarked[7];

void OverrideTextAttr(int32_t k, int32_t value) {
  if (k < 0 || k > 6) return;
  if (!AttrMarked[k]) {
    SavedAttr[k] = GetVar(VarTextColour + k);
    AttrMarked[k] = true;
  }
  SetVar(VarTextColour + k, value);
}

void RestoreTextAttrs() {
  for (int k = 0; k < 7; k++) {
    if (AttrMarked[k]) SetVar(VarTextColour + k, SavedAttr[k]);
    AttrMarked[k] = false;
  }
}

void ClearTextAttrMarks() {
  for (bool& m : AttrMarked) m = false;
}
