// Entry of the peldrin program: the engine with the peldrin build record.
#include "app/startup.h"
#include "builds/build.h"

int main(int argc, char** argv) { return TarviMain(argc, argv, &PeldrinBuild); }
