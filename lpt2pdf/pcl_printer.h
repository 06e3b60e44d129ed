// The printer: a PCL 5 monochrome laser printer that lays out its pages for a document writer.
// Plain text prints as it does on such a printer in its power-on state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "lpt2pdf/escape_sequence.h"
#include "lpt2pdf/font_selection.h"
#include "lpt2pdf/job_language.h"
#include "lpt2pdf/macros.h"
#include "lpt2pdf/page.h"
#include "lpt2pdf/page_format.h"
#include "lpt2pdf/raster_rows.h"

namespace lpt2pdf {

class PclPrinter {
 public:
  // At its power-on state, `paper` in its tray; `metrics` give the advances of proportional
  // fonts, and the pages go to `sink` as they come out.
  PclPrinter(const PaperSize& paper, const FontMetrics& metrics, PageSink& sink);
  void take(std::span<const uint8_t> bytes);
  // The sheet in progress comes out if anything is marked on it.
  void end_of_input();
  // The language of a job the printer does not take; from it on the printer takes nothing.
  std::optional<Language> refused() const { return refused_; }

 private:
  struct Position {
    double x = 0;  // from the logical page's left edge, in points
    double y = 0;  // from the sheet's top edge: the baseline of text, the top of a graphic
  };
  enum class LineTermination { kNone, kCrAddsLf, kLfAndFfAddCr, kAll };
  // What a pattern control command does to the pattern of the number in force, or to all.
  enum class PatternControl {
    kDeleteAll = 0,
    kDeleteTemporary = 1,
    kDelete = 2,
    kMakeTemporary = 4,
    kMakePermanent = 5
  };
  // What a reset sets back to its power-on value.
  struct Environment {
    PaperSize paper;
    Orientation orientation = Orientation::kPortrait;
    PageFrame frame;        // the logical page as the print direction turns it
    Position registration;  // how far the whole page is moved on the sheet
    int copies = 1;
    FontSelection fonts[2];  // primary and secondary
    int font = 0;            // the one in use
    double hmi = 0;          // the advance of a fixed-pitch character, and a column's width
    double vmi = 0;          // the distance between lines
    double left_margin = 0;
    double right_margin = 0;
    double top_margin = 0;
    double text_bottom = 0;  // the end of the last line of the text area
    bool perforation_skip = true;
    bool wrap = false;
    LineTermination line_termination = LineTermination::kNone;
    bool underline = false;
    double units_per_inch = 300;  // of the positions and sizes given in dots
    Position cursor;
    std::vector<Position> pushed;
    double last_advance = 0;  // a backspace goes back this far
    int raster_dpi = 75;
    bool raster_along_width = false;  // rows along the sheet's width, whatever the orientation
    std::optional<Compression> compression = Compression::kNone;  // none: one not known
    int raster_width = 0;  // in dots; 0: to the sheet's right edge
    int raster_height = 0;
    double rectangle_width = 0;
    double rectangle_height = 0;
    int pattern = 0;          // the shade or pattern number
    int current_pattern = 0;  // the fill that filling with the current pattern takes
  };
  // A raster image being sent, row by row.
  struct RasterImage {
    Raster raster;    // the piece of it being drawn, up to the last white row
    PageFrame frame;  // the page it lies on
    Position cursor;  // on that page
    Position top;     // of the piece, on that page
    RasterRows rows;
    int rows_left = 0;  // before the page or the image's height ends
  };
  enum class Mode {
    kJobStart,  // before a job's own bytes: job language lines, or another language
    kPcl,
    kPlotter,          // vector graphics, skipped to their end
    kMacroDefinition,  // its bytes stored, not obeyed
    kDisplay,          // every byte shown, control codes and commands too, up to ESC Z
    kRefused,
  };

  void power_on();
  void lay_out_page();
  void take(uint8_t byte);
  void take_pcl(uint8_t byte);
  void take_control(uint8_t byte);
  void take_data(const PrinterCommand& command, std::span<const uint8_t> data);
  void start_job();
  void reset();

  void obey(const PrinterCommand& command);
  void obey_outside_pcl(const PrinterCommand& command);
  void obey_two_character(const PrinterCommand& command);
  void obey_page_control(const PrinterCommand& command);
  void obey_position(const PrinterCommand& command);
  void obey_font(const PrinterCommand& command, int font);
  void obey_symbol_set(const PrinterCommand& command, int font);
  void obey_raster(const PrinterCommand& command);
  void obey_rectangle(const PrinterCommand& command);
  void skip_data(const PrinterCommand& command);
  void obey_macro(const PrinterCommand& command);
  void run_macro(int id);
  void call_macro(int id);

  void print(uint8_t code);
  void print_character(char32_t character);
  void display(uint8_t byte);
  void strike(char32_t character, double advance);
  void underline(double advance);
  void end_underline();
  void carriage_return();
  void line_feed(double distance);
  void tab();
  void backspace();
  void set_x(double x);
  void set_y(double y);
  double first_line() const;
  bool line_fits(double y) const;
  void font_changed();
  void set_left_margin(double left);
  void set_right_margin(double right);
  void set_top_margin(double top);
  void set_text_length(double length);

  void start_raster(bool at_cursor);
  void raster_row(std::span<const uint8_t> data);
  void add_raster_rows(std::span<const uint8_t> row, int times);
  void end_raster_piece();
  void end_raster();
  void fill_with(int fill);  // by the fill's number, as ESC * c # P has it
  void fill_rectangle(double black, std::shared_ptr<const Tile> tile = nullptr);
  void control_patterns(PatternControl control);
  void set_print_direction(int degrees);

  // Where a position on the logical page lies on the sheet, moved by the registration.
  Point on_sheet(double x, double y) const;
  Point on_sheet(const PageFrame& frame, double x, double y) const;
  // A rectangle on the logical page as it lies on the sheet.
  void mark_rect(const Rect& on_page);
  // How far the sheet reaches from a position on the logical page, across and down it.
  double room_across(const PageFrame& frame, double x, double y) const;
  double room_down(const PageFrame& frame, double x, double y) const;
  bool marked() const;
  void eject_page();
  void eject_if_marked();

  const PaperSize default_paper_;
  const FontMetrics& metrics_;
  PageSink& sink_;
  JobSettings job_settings_;
  Environment env_;
  Font font_;  // of the font in use
  Mode mode_ = Mode::kJobStart;
  std::optional<Language> refused_;
  JobStart job_start_;
  EscapeSequence escape_;
  Page page_;
  Position run_end_;               // where the page's last mark ends, when it is a text run
  std::optional<Rect> underline_;  // the underline being drawn, on the logical page
  std::optional<RasterImage> raster_;
  Macros macros_;
  // Patterns sent down, by their numbers; a reset drops the temporary ones.
  struct StoredPattern {
    std::shared_ptr<const Tile> tile;
    bool permanent = false;
  };
  std::map<int, StoredPattern> patterns_;
  std::optional<int> overlay_;  // the macro run on every page before it comes out
  int macro_depth_ = 0;         // of macros running inside each other
  bool in_overlay_ = false;
  bool displayed_escape_ = false;  // the last byte shown was ESC
};

}  // namespace lpt2pdf
