/*
 * Runs the program and returns RunTavelin's exit status.
 */
#include "shell/startup/Program.h"

int main(int argc, char** argv) {
    return RunTavelin(argc, argv);
}
