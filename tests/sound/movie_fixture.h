// A windowed headless engine on a game folder for the movie players: the
// main window on the engine's own procedure with its script timer, both
// players fresh, movies written by the test writer, and a loop that takes
// messages on the virtual clock as the program's own loop does.
#pragma once
#include <gtest/gtest.h>

#include "app/shutdown.h"
#include "app/timer_pass.h"
#include "core/base/script_vars.h"
#include "graphics/window_record.h"
#include "platform/host/headless.h"
#include "platform/kernel/clock.h"
#include "platform/media/filter_graph.h"
#include "platform/media/movie_clip.h"
#include "platform/pixels/surface.h"
#include "platform/toolkit/dialog.h"
#include "sound/dshow_player.h"
#include "tests/files/game_folder.h"
#include "tests/support/movie_writer.h"
#include "tests/support/script_builder.h"
#include "tests/support/script_env.h"
#include "tests/support/window_env.h"

class MovieWorld : public GameFolderTest {
 protected:
  HWND main = 0;
  void SetUp() override {
    GameFolderTest::SetUp();
    main = sb::ResetWindowedEngine(640, 480);
    DShowReset();
    // A test before may have ended the engine; its timer would run nothing.
    ClearEngineStopped();
    DialogClearAnswers();
    DialogLogClear();
    sb::RunIdleLoop();
    SetTimer(main, 1, 10, nullptr);
  }
  void TearDown() override {
    DShowShutdown();
    ClipResetAll();
    GameFolderTest::TearDown();
  }
  // A movie of `frames` pictures at 25 a second in the game folder.
  void PutMovie(const std::string& name, int frames, std::vector<uint32_t> colours = {0xFF0000},
                bool mpeg = false) {
    MovieSpec spec;
    spec.mpeg = mpeg;
    spec.frames = frames;
    spec.colours = std::move(colours);
    ASSERT_TRUE(WriteMovie((game / name).string(), spec));
  }
  // Takes and dispatches messages for `ms` of virtual time.
  void Run(DWORD ms) {
    DWORD end = timeGetTime() + ms;
    MSG m;
    // The script's slices keep the clock moving; an idle queue moves it on.
    while ((int32_t)(timeGetTime() - end) < 0) {
      if (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
      else
        HeadlessAdvanceClock(5);
    }
  }
  // Runs until `done` holds, at most `ms`; the virtual time it took.
  template <class Done>
  DWORD RunUntil(Done done, DWORD ms) {
    DWORD start = timeGetTime();
    while (!done() && (int32_t)(timeGetTime() - start) < (int32_t)ms) Run(5);
    return timeGetTime() - start;
  }
  static DWORD Pixel(HWND h, int x, int y) {
    DWORD rgb = 0xFFFFFFFF;
    GetScreenPixel(h, x, y, &rgb);
    return rgb;
  }
};
