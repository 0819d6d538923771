/*
 * Hands the raw command line to RunProcess, whose result becomes the exit code.
 */
#include "game/main/GameMain.h"

int main(int argc, char** argv) {
    return RunProcess(argc, argv);
}
