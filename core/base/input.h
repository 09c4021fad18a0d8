// Input state shared by the window procedures and the input handlers: which
// virtual key is the primary and which the secondary mouse button, the
// wheel message of systems that have no wheel message of their own, and
// whether the input method may open its status window.
#pragma once
#include <cstdint>

extern int PrimaryButtonVk;    // VK_LBUTTON, or VK_RBUTTON when the buttons are swapped
extern int SecondaryButtonVk;
extern int ButtonsSwapped;     // 1 when the system swaps the buttons

// The registered wheel message of old systems, 0 when not registered.
extern unsigned WheelRollMsgId;

// Reads the system's button swap into the three values.
void ReadMouseButtonSwap();
// Registers the wheel message when `wanted`; otherwise there is none.
void RegisterWheelRollMsg(bool wanted);

// 1 only while a text-input dialog turns the input method on: the main
// window then lets the input method's status window open.
extern int32_t ImeAllowed;
// The input method on for a text-input dialog.
void EnableImeForDialog();
