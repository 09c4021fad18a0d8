// Entry of the setup program: the engine with the setup build record.
#include "app/startup.h"
#include "builds/build.h"

int main(int argc, char** argv) { return TarviMain(argc, argv, &SetupBuild); }
