// Input state shared by the window procedures and the input handlers: which
// virtual key is the primary and which the secondary mouse button, and the
// wheel message of systems that have no wheel message of their own.
#pragma once

extern int PrimaryButtonVk;    // VK_LBUTTON, or VK_RBUTTON when the buttons are swapped
extern int SecondaryButtonVk;
extern int ButtonsSwapped;     // 1 when the system swaps the buttons

// The registered wheel message of old systems, 0 when not registered.
extern unsigned WheelRollMsgId;

// Reads the system's button swap into the three values.
void ReadMouseButtonSwap();
