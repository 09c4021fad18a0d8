// Build records of the three programs: limits, left-out features, main window
// style and the resources each one carries.
#include "builds/build.h"

#include "resources/string_table.h"

// Dialogs 109-169 and the settings sheet's pages live only in the player.
static const int NavreDialogs[] = {109, 110, 111, 114, 115, 116, 154, 155, 156, 157, 158, 159, 160,
                                   161, 162, 163, 164, 165, 166, 167, 168, 169, 0};
static const int SetupDialogs[] = {109, 110, 111, 155, 0};
static const int PeldrinDialogs[] = {109, 110, 111, 0};

// WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
static constexpr uint32_t FullMainStyle = 0x02CB0000;
// WS_CAPTION | WS_SYSMENU only
static constexpr uint32_t PlainMainStyle = 0x00C80000;

const BuildConfig NavreBuild = {
    BuildNavre, "NAVRE.EXE", NavreStrings,
    82, 7, 17,
    true, true, true, true, true, true, true,
    FullMainStyle, NavreDialogs,
};

const BuildConfig SetupBuild = {
    BuildSetup, "SETUP.EXE", SetupStrings,
    64, 8, 15,
    true, true, true, true, true, true, true,
    FullMainStyle, SetupDialogs,
};

const BuildConfig PeldrinBuild = {
    BuildPeldrin, "PELDRIN.EXE", PeldrinStrings,
    64, 8, 0,
    false, false, false, false, false, false, false,
    PlainMainStyle, PeldrinDialogs,
};
