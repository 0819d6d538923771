#pragma once
// Runs a helper program of the desktop (a settings tool, a message-bus
// client) and waits for it. The program is found on PATH and gets its
// arguments as a list, one string each: no shell ever sees them, so a file
// name with spaces or quotes stays one argument. Main thread callers wait
// for the exit; use it only for programs that answer at once.

#include <string>
#include <sys/types.h>
#include <vector>

// An executable file of that name in one of PATH's folders.
bool IsProgramOnPath(const std::string& name);

// Starts argv[0] (looked up on PATH) with the rest as its arguments and
// does not wait: the caller reaps pid. False (logged) when it could not
// start.
bool SpawnProgram(const std::vector<std::string>& argv, pid_t& pid);

// Starts the program as SpawnProgram does and waits for its end. Its exit
// code; -1 when it could not start or was ended by a signal (logged).
int RunProgram(const std::vector<std::string>& argv);
