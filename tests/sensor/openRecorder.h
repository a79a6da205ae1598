#pragma once
// The sensor tests link with --wrap=open: every open() made by the code linked into them
// passes through a recorder that keeps the path and flags of the last call and then opens as
// asked. A pseudo-terminal's open never waits for carrier, so the flags are the only place a
// test can see that the port's open could not hang on a real UART.
#include <string>

struct RecordedOpen
{
    std::string path; // empty before the first open
    int flags = 0;
};

RecordedOpen lastOpen();
