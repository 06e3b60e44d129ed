// SIGINT, SIGTERM and SIGHUP end a job as a printer ends one whose data stops: what came so far
// is printed and kept, and then the process ends by the signal. The signals are held back while
// the job runs and taken only while it waits for input, so that none is lost between a look at
// the flag and the wait. A signal ignored when the program started stays ignored, as the shell
// that ignored it meant.
#pragma once

namespace lpt2pdf {

void catch_stop_signals();
// Waits until the file can be read; false when a stop signal came.
bool wait_for_input(int fd);
// Ends the process by the stop signal that came, if one did.
void end_by_stop_signal();

}  // namespace lpt2pdf
