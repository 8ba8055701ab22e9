/*
 * Passes the command line to runRefloom, whose result becomes the exit status.
 */
#include "driver/command_line.h"

int main(int argc, char** argv) { return refloom::runRefloom(argc, argv); }
