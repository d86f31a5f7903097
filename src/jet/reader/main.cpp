// tabulon-reader: the engine's reader process (see jet/ReaderProcess.h).
//
//   tabulon-reader    with the engine's socket as descriptor 3
//
// It ends with its parent.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "jet/ReaderServer.h"

int main(int argc, char**) {
    if (argc != 1) return 2;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ended without the C library's exit handlers: in its sandbox the
    // process could not run them (a leak checker's, for one, starts a
    // process to inspect it), and it has nothing to flush.
    _exit(jet::serveReader(3));
}
