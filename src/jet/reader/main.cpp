// tabulon-reader: the engine's reader process (see jet/ReaderProcess.h).
//
//   tabulon-reader    with the engine's socket as descriptor 3
//
// It ends with its parent.

#include <sys/prctl.h>
#include <csignal>

#include "jet/ReaderServer.h"

int main(int argc, char**) {
    if (argc != 1) return 2;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return jet::serveReader(3);
}
