// Entry of the navre program: the engine with the navre build record.
#include "app/startup.h"
#include "builds/build.h"

int main(int argc, char** argv) { return TarviMain(argc, argv, &NavreBuild); }
