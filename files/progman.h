// Program Manager commands over DDE: one conversation with the service and
// topic "PROGMAN" per command string, which comes whole from the script.
#pragma once

// 1 when the Program Manager accepted the command, 0 otherwise.
int ProgmanExecute(const char* command);
