// The gauge overlay of the extension opcodes and the extension start-up.
#pragma once

// Start-up of the extension state; in the player this builds the
// transitions' random table from the shared generator.
void InitExtension();
