/*
 * Keeps one process-wide, unowned pointer; callers test it for null before use.
 */
#include "console/files/host_waits.h"

namespace con {
namespace {
HostWaits* g_host_waits = nullptr;
}  // namespace

HostWaits* host_waits() {
  return g_host_waits;
}

void set_host_waits(HostWaits* waits) {
  g_host_waits = waits;
}

}  // namespace con
