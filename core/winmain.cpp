// Program entry shared by the three builds.
#include "builds/build.h"

const BuildConfig* CurrentBuild = nullptr;

int TarviMain(int argc, char** argv, const BuildConfig* build) {
  CurrentBuild = build;
  return 1;
}
