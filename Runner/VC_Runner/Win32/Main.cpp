// The program: the runner's entry with the process's arguments as its command line.
#include "Win32_Main.h"

int main(int argc, char** argv) { return Win32_Main(Win32_JoinArguments(argc, argv).c_str()); }
