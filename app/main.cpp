#include "app/Run.h"

// What runs when is decided in app/Run.cpp.
int main(int argc, char** argv) { return skyfist::runProgram(argc, argv); }
