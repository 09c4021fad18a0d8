// The three builds of the engine: the player, the installer and the
// uninstaller, each a record of core/base/build.h that its program hands to
// the engine's entry.
#pragma once
#include "core/base/build.h"

extern const BuildConfig NavreBuild;
extern const BuildConfig SetupBuild;
extern const BuildConfig PeldrinBuild;
