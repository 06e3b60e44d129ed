/*
 * Records macro bytes in definition_ and files them under the selected number when the definition
 * ends.
 */
#include "lpt2pdf/macros.h"

#include "lpt2pdf/escape_sequence.h"

namespace lpt2pdf {

void Macros::start_definition() {
  definition_.clear();
  last_command_ = 0;
}

void Macros::record(uint8_t byte) {
  if (byte == kEscape) last_command_ = definition_.size();
  definition_ += static_cast<char>(byte);
}

void Macros::end_definition() {
  // Cuts off the closing command: with "AB", ESC and more recorded, the last ESC is at 2 and "AB"
  // is kept.
  definition_.resize(last_command_);
  // A macro defined again replaces the old one and is temporary.
  macros_[selected_] = Macro{std::move(definition_), false};
  definition_.clear();
}

const std::string* Macros::find(int id) const {
  auto found = macros_.find(id);
  return found == macros_.end() ? nullptr : &found->second.bytes;
}

void Macros::erase_temporary() {
  std::erase_if(macros_, [](const auto& entry) { return !entry.second.permanent; });
}

void Macros::make_permanent(int id, bool permanent) {
  auto found = macros_.find(id);
  if (found != macros_.end()) found->second.permanent = permanent;
}

}  // namespace lpt2pdf
