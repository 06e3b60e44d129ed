// The macros a job sends down: PCL bytes stored by number, to be run later as if they came
// again. A reset drops the temporary ones; permanent ones last the whole input.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace lpt2pdf {

class Macros {
 public:
  void select(int id) { selected_ = id; }
  int selected() const { return selected_; }

  // The definition of the selected macro, byte by byte. Each ESC may start the command that
  // ends the definition, which is not kept.
  void start_definition();
  void record(uint8_t byte);
  void end_definition();

  const std::string* find(int id) const;
  void erase(int id) { macros_.erase(id); }
  void erase_all() { macros_.clear(); }
  void erase_temporary();
  void make_permanent(int id, bool permanent);

 private:
  struct Macro {
    std::string bytes;
    bool permanent = false;
  };
  std::map<int, Macro> macros_;
  int selected_ = 0;
  std::string definition_;
  size_t last_command_ = 0;  // where the last command of the definition started
};

}  // namespace lpt2pdf
