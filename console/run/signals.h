// Signal handlers only raise a flag and wake the waiting loop through a self-pipe.
#pragma once

namespace con {

// Ctrl-C, termination, hang-up and the like; a broken pipe or a file at its size limit becomes
// a write error instead of a death.
void install_stop_handlers();
void handle_signal(int sig, void (*handler)(int));
// Safe inside a signal handler.
void wake_waiter();
// Readable when a handler has woken the waiter; -1 when the pipe could not be made.
int wake_fd();
void drain_wakeups();
// A handler has woken the waiter since the last drain.
bool wakeup_pending();

}  // namespace con
