// tabulon-reader: the engine's reader process (see jet/ReaderProcess.h).
// Built a second time with TABULON_READER_PROBES as tabulon-reader-probes,
// the test variant that also answers the probes of ReaderProbes.h.
//
//   tabulon-reader    with the engine's socket as descriptor 3
//
// It ends with its parent.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include "reader/ReaderServer.h"
#ifdef TABULON_READER_PROBES
#include "reader/probes/ReaderProbes.h"
#endif

int main(int argc, char**) {
    if (argc != 1) return 2;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ended without the C library's exit handlers: in its sandbox the
    // process could not run them (a leak checker's, for one, starts a
    // process to inspect it), and it has nothing to flush.
#ifdef TABULON_READER_PROBES
    _exit(reader::serveReader(3, reader::answerProbe));
#else
    _exit(reader::serveReader(3));
#endif
}
