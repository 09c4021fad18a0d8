// The tone and blend operations of animation lists, one pair of op codes
// per operation, with the operand words passed on in order. A level given
// as three words (blue, green, red) is packed into one script colour.
#include "graphics/anime_tone_ops.h"

#include "graphics/gradation.h"

// Each word keeps only its low 8 bits, so 256 counts as 0 and -1 as 255. The first word lands in
// bits 16-23 and the third in bits 0-7: the words 16, 32, 48 give 0x102030.
static int32_t PackedLevel(const int32_t* o) {
  return (int32_t)((uint32_t)(o[0] & 0xFF) << 16 | (uint32_t)(o[1] & 0xFF) << 8 | (uint32_t)(o[2] & 0xFF));
}

// Makes no length check of its own: RunAnimeOp has compared the words left in the list with the
// op's OpWords entry before it calls. A case that reads a further operand needs that entry raised
// too. The operations' return values are dropped.
void RunToneOp(int32_t op, const int32_t* o, int u) {
  // Pairs from -13/-14 down to -51/-52.
  int pair = (-op - 13) / 2;
  // The division drops the remainder, so both codes of a pair meet in one case: -33 gives 20 / 2
  // and -34 gives 21 / 2, both 10.
  switch (pair) {
    case 0: GradationCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], u); break;
    // The level takes o[0] to o[2] here, so the window operands start at o[3], and the OpWords
    // entry is 12 against 10 for the pair above.
    case 1: GradationCopy(PackedLevel(o), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], u); break;
    case 2: GradationCopyKey(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], u); break;
    case 3:
      GradationCopyKey(PackedLevel(o), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], u);
      break;
    case 4: GradationCopyKey2(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], u); break;
    case 5:
      GradationCopyKey2(PackedLevel(o), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], u);
      break;
    case 6:
      GradationCopyKey3(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12],
                        o[13], u);
      break;
    case 7:
      GradationCopyKey3(PackedLevel(o), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13],
                        o[14], o[15], u);
      break;
    case 8: CmpCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], u); break;
    case 9: BlendCopyConst(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], u); break;
    case 10:
      BlendCopyConst(PackedLevel(o), o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], u);
      break;
    case 11:
      BlendCopyMask(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], u);
      break;
    case 12:
      BlendCopyMask1(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13],
                     o[14], u);
      break;
    case 13:
      MinChannelCopy(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], u);
      break;
    case 14: MinChannelInPlace(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], u); break;
    case 15: BlendCopySelf(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], u); break;
    case 16: BlendCopySelfDest(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], u); break;
    case 17: CopyChannel(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], u); break;
    case 18: SwapChannel(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], u); break;
    // OpWords still counts 11 words for this pair, so the list goes on after the two spare ones.
    case 19: SwapRect24(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], u); break;  // two words unused
    default: break;
  }
}
