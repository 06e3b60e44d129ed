// The run-time error numbers, and the names of the calls that fail, as the stop message shows them.
#pragma once

#include <cstdint>

namespace con {

enum IoError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskRead = 100,
  kDiskWrite = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kInvalidNumber = 106,
  kDeviceErrorBase = 150,  // a device error is 150 plus the device's own number
  kPrinterNotReady = 152,
  kPrinterOutOfPaper = 159,
  kPrinterWriteFault = 160,
};

constexpr int kExitBreak = 255;

// The failing call in "Runtime error NNN at 0000:XXXX.".
enum FailingCall : uint16_t {
  kCallReset = 0x0010,
  kCallRewrite = 0x0011,
  kCallReadByte = 0x0012,
  kCallWriteByte = 0x0013,
  kCallEof = 0x0014,
  kCallClose = 0x0015,
  kCallOpenPrinter = 0x0020,
  kCallWritePrinter = 0x0021,
  kCallClosePrinter = 0x0022,
  kCallReadLine = 0x0030,
  kCallReadInt = 0x0031,
  kCallWriteText = 0x0032,  // text and lines to the plain standard output
};

}  // namespace con
