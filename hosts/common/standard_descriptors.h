#pragma once
// Scripts, cron and service managers may start the program with standard input, output or
// error closed. The next descriptor opened would then take that number, and a pipe or file
// of the program's own would be read as the keyboard or written to as the output.

namespace hosts {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null: a closed standard input
// reads as an end of input, and what goes to a closed output is dropped. Call it first in
// main, before anything opens a descriptor. False if one could not be opened.
bool openClosedStandardDescriptors();

}  // namespace hosts
