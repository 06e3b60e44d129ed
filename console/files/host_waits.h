// What a run does while its buffers talk to the host: long work shows the screen now and then
// and notices a stop, and a host that holds the program up is waited for with the screen shown
// and stops noticed. The run going on installs itself; between runs the calls simply block.
#pragma once

namespace con {

class HostWaits {
 public:
  // Between host calls of long work.
  virtual void between_host_calls() = 0;
  // A signal interrupted a host call, which is tried again unless a stop is thrown here.
  virtual void host_call_interrupted() = 0;
  // Before a host call that may hold the program up.
  virtual void before_held_up_call() = 0;
  // Until `fd` is ready for `events` (poll(2)'s), or a stop is thrown.
  virtual void wait_for_host(int fd, short events) = 0;

 protected:
  ~HostWaits() = default;
};

// The run going on, null between runs.
HostWaits* host_waits();
void set_host_waits(HostWaits* waits);

}  // namespace con
