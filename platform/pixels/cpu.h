// What the processor offers the pixel code.
#pragma once

// 1 when the processor has the 64-bit integer vector instructions the
// keyed copies were first written for (every x86-64 processor has them and
// their SSE2 successors); 0 elsewhere.
int CpuHasMmx();
