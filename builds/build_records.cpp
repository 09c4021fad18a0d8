// Build records of the three programs.
#include "builds/build.h"

const BuildConfig NavreBuild = {BuildNavre, "NAVRE.EXE", nullptr};
const BuildConfig SetupBuild = {BuildSetup, "SETUP.EXE", nullptr};
const BuildConfig PeldrinBuild = {BuildPeldrin, "PELDRIN.EXE", nullptr};
