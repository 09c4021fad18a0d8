// Filling the command table for each build.
#include "core/script/command_table.h"

#include <gtest/gtest.h>

#include "builds/build.h"
#include "commands/lib_dispatch.h"
#include "tests/support/script_env.h"

namespace {

TEST(CommandTable, FillStoresTheDefinedHandlersOverUndefined) {
  for (const BuildConfig* build : {&NavreBuild, &SetupBuild, &PeldrinBuild}) {
    sb::ResetScriptEngine();
    CurrentBuild = build;
    CommandTable[0x123] = nullptr;
    FillCommandTable();
    for (int op = 0; op < CommandTableSize; op++) EXPECT_NE(CommandTable[op], nullptr) << op;
    EXPECT_EQ(CommandTable[0], _end);
    EXPECT_EQ(CommandTable[1], _end);
    // The holes of the main set and the unused ranges stay undefined.
    for (int op : {0x026, 0x04E, 0x090, 0x0A7, 0x0EC, 0x0FF, 0x104, 0x41C, 0xFFF})
      EXPECT_EQ(CommandTable[op], UndefinedCommand) << op;
    EXPECT_EQ(CommandTable[208], _save_grph);
    EXPECT_EQ(CommandTable[209], GradationCopyLib);
    EXPECT_EQ(CommandTable[224], IconLib);
    EXPECT_EQ(CommandTable[231], MesLib);
    // The uninstaller has no extension opcodes.
    if (build == &PeldrinBuild)
      for (int op = 0x300; op <= 0x31F; op++) EXPECT_EQ(CommandTable[op], UndefinedCommand) << op;
  }
  CurrentBuild = &NavreBuild;
}

}  // namespace
