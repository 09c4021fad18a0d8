// The opcode map: every group of command handlers and lib rows, listed once.
// A new group adds its `CommandGroup` (or `LibRowGroup`) here and nowhere
// else; opcodes no group names stay `UndefinedCommand`.
#include "commands/lib_dispatch.h"
#include "core/script/command_table.h"

// Gathers the command and lib-row groups defined across the program into two constant pointer
// tables and loads them into the dispatch tables. Command groups are handed over in one call,
// whatever the build; lib-row groups are filtered one by one against the current build's mask,
// after the old rows have been cleared. A group takes part only if it is both declared here and
// listed in its table: the declaration alone registers nothing.
extern const CommandGroup EndStatementGroup;  // core/script/command_table.cpp
extern const CommandGroup LibDispatchGroup;   // commands/lib_dispatch.cpp
extern const CommandGroup CallStackStatementGroup;   // core/script/call_stack.cpp
extern const CommandGroup JumpStatementGroup;        // core/script/call_stack.cpp
extern const CommandGroup BlockStatementGroup;       // core/script/blocks.cpp
extern const CommandGroup ArithStatementGroup;       // core/script/arith_statements.cpp
extern const CommandGroup VarStatementGroup;         // core/script/var_statements.cpp
extern const CommandGroup CharClassStatementGroup;   // core/script/char_class_statements.cpp
extern const CommandGroup StringStatementGroup;      // core/script/string_statements.cpp
extern const CommandGroup ScriptTextStatementGroup;  // core/script/script_texts.cpp
extern const CommandGroup EventStatementGroup;       // core/script/events.cpp
extern const CommandGroup EventCommandGroup;         // commands/event_commands.cpp
extern const CommandGroup FileCommandGroup;          // commands/file_commands.cpp
extern const CommandGroup SaveCommandGroup;          // commands/save_commands.cpp
extern const CommandGroup RegistryCommandGroup;      // commands/registry_commands.cpp
extern const CommandGroup ShellCommandGroup;         // commands/shell_commands.cpp
extern const CommandGroup PaletteStatementGroup;     // commands/palette_statements.cpp
extern const CommandGroup ExtensionCommandGroup;     // commands/extension_commands.cpp
extern const CommandGroup MessageCommandGroup;       // commands/message_commands.cpp
extern const CommandGroup DrawStatementGroup;        // commands/draw_statements.cpp
extern const CommandGroup MenuCommandGroup;          // commands/menu_commands.cpp
extern const CommandGroup WindowCommandGroup;        // commands/window_commands.cpp
extern const CommandGroup PictureCommandGroup;       // commands/picture_commands.cpp
// The `extern` matters: a namespace-scope const is otherwise local to its own file in C++, so the
// defining file must give the group external linkage too, or the link fails.
extern const LibRowGroup SaveGrphRowGroup;           // commands/picture_commands.cpp
extern const LibRowGroup GradationLibRowGroup;       // commands/gradation_lib.cpp
extern const LibRowGroup GradationPluginRowGroup;    // commands/gradation_lib.cpp
extern const LibRowGroup GradationNoPluginRowGroup;  // commands/gradation_lib.cpp
extern const LibRowGroup MesLibRowGroup;             // commands/mes_lib.cpp
extern const LibRowGroup IconLibRowGroup;            // commands/icon_lib.cpp
extern const CommandGroup ChoiceCommandGroup;        // commands/choice_commands.cpp
extern const LibRowGroup MixerLibRowGroup;           // commands/mixer_lib.cpp
extern const LibRowGroup SystemStatusLibRowGroup;    // commands/system_status_lib.cpp
extern const CommandGroup SoundCommandGroup;         // commands/sound_commands.cpp
extern const LibRowGroup FileTimeLibRowGroup;        // commands/file_time_lib.cpp
extern const LibRowGroup SystemMouseLibRowGroup;     // commands/system_mouse_lib.cpp
extern const LibRowGroup SystemMouse2LibRowGroup;    // commands/system_mouse_lib.cpp

// Holds addresses, not copies, so each group stays owned by the file that defines it. No build
// test is applied to these entries here.
static const CommandGroup* const CommandGroups[] = {
    &EndStatementGroup,
    &LibDispatchGroup,
    &CallStackStatementGroup,
    &JumpStatementGroup,
    &BlockStatementGroup,
    &ArithStatementGroup,
    &VarStatementGroup,
    &CharClassStatementGroup,
    &StringStatementGroup,
    &ScriptTextStatementGroup,
    &EventStatementGroup,
    &EventCommandGroup,
    &FileCommandGroup,
    &SaveCommandGroup,
    &RegistryCommandGroup,
    &ShellCommandGroup,
    &PaletteStatementGroup,
    &ExtensionCommandGroup,
    &MessageCommandGroup,
    &DrawStatementGroup,
    &MenuCommandGroup,
    &WindowCommandGroup,
    &PictureCommandGroup,
    &ChoiceCommandGroup,
    &SoundCommandGroup,
};

// Must stand before the table below, which takes its address.
extern const LibRowGroup CddaAviLibRowGroup;  // commands/cdda_avi_lib.cpp

// Listing a group here only makes it a candidate: its own `builds` mask decides whether its rows
// are stored.
static const LibRowGroup* const LibRowGroups[] = {
    &SaveGrphRowGroup,
    &GradationLibRowGroup,
    &GradationPluginRowGroup,
    &GradationNoPluginRowGroup,
    &MesLibRowGroup,
    &IconLibRowGroup,
    &MixerLibRowGroup,
    &SystemStatusLibRowGroup,
    &FileTimeLibRowGroup,
    &SystemMouseLibRowGroup,
    &SystemMouse2LibRowGroup,
    &CddaAviLibRowGroup,
};

void FillCommandTable() {
  StoreCommandGroups(CommandGroups);
  // Read once per call, so one mask judges every group in the loop.
  uint8_t build = CurrentBuildMask();
  // Has to come before the loop: afterwards it would wipe the rows just stored, and without it a
  // repeated call could keep rows of a group the current mask now leaves out.
  ClearLibRows();
  // One shared bit is enough: with a build mask of 0x02, a group marked 0x06 gives 0x02 and is
  // stored, while one marked 0x04 gives 0 and is skipped. A group whose `builds` is 0 is never
  // stored, and a null entry is passed over.
  for (const LibRowGroup* group : LibRowGroups)
    if (group && (group->builds & build)) StoreLibRows(*group);
}
