/*
 * Appends two labelled pieces to a caller's script: an endless wait loop, and a menu event that
 * passes the chosen id through variable 20.
 */
#include "tests/support/menu_script.h"

namespace sb {

namespace {
constexpr uint16_t OpWait = 8, OpGetMenuId = 42, OpEventReturn = 43, OpMessageBox = 51, OpJump = 0x21A;
}

void IdleForever(Script& s) {
  s.Label("idle");
  s.Op(OpWait).Value(Const(300));
  s.Op(OpJump).LabelRef("idle");
}

void ShowMenuIdInABox(Script& s) {
  s.Label("menu");
  s.Op(OpGetMenuId).Ref(20);
  s.Op(OpMessageBox).Ref(21).Value(Const(0)).Str("menu $AR20");
  s.Op(OpEventReturn);
}

}  // namespace sb
