#include "lpt2pdf/pcl_printer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lpt2pdf/fill_patterns.h"

namespace lpt2pdf {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kShiftOut = 14;  // to the secondary font
constexpr uint8_t kShiftIn = 15;   // back to the primary font

constexpr double kPointsPerInch = 72;
constexpr double kDecipoint = 0.1;
constexpr double kHmiUnit = kPointsPerInch / 120;
constexpr double kVmiUnit = kPointsPerInch / 48;
constexpr double kDefaultPitch = 10;
constexpr double kDefaultLinesPerInch = 6;
constexpr double kDefaultTopMargin = kPointsPerInch / 2;
constexpr double kDefaultBottomMargin = kPointsPerInch / 2;
// The first line's baseline stands this part of a line below the top margin.
constexpr double kFirstBaseline = 0.75;
constexpr int kTabColumns = 8;
constexpr int kMostPushedPositions = 20;
constexpr int kMostCopies = 999;
// Positions closer than this are one position: a hundredth of a dot at 300 an inch.
constexpr double kSamePlace = 0.0025;
// The underline lies this far below the baseline, this thick: 5 and 3 dots at 300 an inch.
constexpr double kUnderlineDistance = 5 * kPointsPerInch / 300;
constexpr double kUnderlineThickness = 3 * kPointsPerInch / 300;
constexpr int kUniversalExit = -12345;
constexpr char kDataParameter = 'W';
constexpr int kQuarterTurn = 90;  // degrees
// Raster presentation: rows along the logical page, or along the sheet's width.
constexpr int kRasterAlongPage = 0;
constexpr int kRasterAlongWidth = 3;
constexpr int kFullTurn = 360;

// The pitches compressed print selects: 10, 16.67 (compressed), 12 (elite).
constexpr double kCompressedPitch = 16.67;
constexpr double kElitePitch = 12;
// The pitches and heights a font is scaled to.
constexpr double kLeastPitch = 0.1;
constexpr double kMostPitch = 576;
constexpr double kLeastHeight = 0.25;
constexpr double kMostHeight = 999.75;
enum class PrintPitch { kNormal = 0, kCompressed = 2, kElite = 4 };

// The page commands' codes.
constexpr int kPushPosition = 0;
constexpr int kPopPosition = 1;
enum class MacroControl {
  kStartDefinition = 0,
  kEndDefinition = 1,
  kExecute = 2,  // in the environment as it stands, changes kept
  kCall = 3,     // the environment kept aside and put back after
  kEnableOverlay = 4,
  kDisableOverlay = 5,
  kDeleteAll = 6,
  kDeleteTemporary = 7,
  kDelete = 8,
  kMakeTemporary = 9,
  kMakePermanent = 10,
};
// A macro may run another, and that one a third; no deeper.
constexpr int kMostNestedMacros = 2;
constexpr int kWrapOn = 0;
constexpr int kWrapOff = 1;
enum class Fill {
  kBlack = 0,
  kWhite = 1,
  kShade = 2,
  kCrossHatch = 3,
  kUserPattern = 4,
  kCurrentPattern = 5
};

// The Unicode picture of a control code, which the display functions show.
char32_t control_picture(uint8_t code) {
  constexpr char32_t kFirstPicture = U'\u2400';
  constexpr char32_t kDeletePicture = U'\u2421';
  constexpr uint8_t kDelete = 127;
  constexpr uint8_t kFirstPrinted = 32;
  if (code < kFirstPrinted) return kFirstPicture + code;
  if (code == kDelete) return kDeletePicture;
  return 0;  // a code of the upper half the symbol set does not print: a blank
}

bool same(double a, double b) {
  return std::abs(a - b) < kSamePlace;
}

int whole(double value) {
  return static_cast<int>(std::lround(value));
}

// The new place a positioning command gives: by its value from `origin`, or with a sign from
// where the cursor stands.
double moved(double current, const PrinterCommand& command, double unit, double origin) {
  return command.relative ? current + command.value * unit : origin + command.value * unit;
}

// The printer's gray levels: a shade asked for prints as the level its range holds.
double shade_level(int percent) {
  struct Level {
    int up_to;
    double black;
  };
  constexpr Level kLevels[] = {{0, 0},     {2, 0.02},  {10, 0.10}, {20, 0.15},
                               {35, 0.30}, {55, 0.45}, {80, 0.70}, {99, 0.90}};
  for (const Level& level : kLevels) {
    if (percent <= level.up_to) return level.black;
  }
  return 1;
}

// A step along the logical page's x and y axes, on the sheet as seen.
Point sheet_step(int turns, bool across) {
  constexpr Point kAcross[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  constexpr Point kDown[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  return across ? kAcross[turns] : kDown[turns];
}

// How far the sheet, `width` by `height`, reaches from a point in a step's direction.
double room_towards(Point from, Point step, double width, double height) {
  if (step.x > 0) return width - from.x;
  if (step.x < 0) return from.x;
  if (step.y > 0) return height - from.y;
  return from.y;
}

}  // namespace

PclPrinter::PclPrinter(const PaperSize& paper, const FontMetrics& metrics, PageSink& sink)
    : default_paper_(paper), metrics_(metrics), sink_(sink) {
  power_on();
}

// Everything at its power-on value, with the page laid out and the font in use set up.
void PclPrinter::power_on() {
  Environment env;
  env.paper = job_settings_.paper.value_or(default_paper_);
  env.orientation = job_settings_.orientation.value_or(Orientation::kPortrait);
  env.copies = job_settings_.copies.value_or(1);
  for (FontSelection& font : env.fonts) {
    font.symbol_set = job_settings_.symbol_set.value_or(font.symbol_set);
    font.pitch = job_settings_.pitch.value_or(font.pitch);
  }
  env.hmi = kPointsPerInch / env.fonts[0].pitch;
  env.vmi = kPointsPerInch / kDefaultLinesPerInch;
  // So many lines on a page: the page but its half inch at the top and at the bottom.
  if (job_settings_.form_lines) {
    const double length = page_format(env.paper, env.orientation).length;
    env.vmi = (length - kDefaultTopMargin - kDefaultBottomMargin) / *job_settings_.form_lines;
  }
  env_ = std::move(env);
  lay_out_page();
  font_changed();
}

// A new paper size or orientation: the margins and the cursor as they are on a fresh page.
void PclPrinter::lay_out_page() {
  env_.frame = page_frame(env_.paper, env_.orientation, 0);
  env_.left_margin = 0;
  env_.right_margin = env_.frame.format.width;
  set_top_margin(kDefaultTopMargin);
  env_.cursor = {0, first_line()};
}

void PclPrinter::take(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) take(byte);
}

void PclPrinter::take(uint8_t byte) {
  if (mode_ == Mode::kRefused) return;
  if (mode_ != Mode::kJobStart) return take_pcl(byte);
  std::optional<Language> language = job_start_.take(byte, job_settings_);
  if (!language) return;
  if (*language != Language::kPcl) {
    refused_ = language;
    mode_ = Mode::kRefused;
    return;
  }
  start_job();
}

// The job's own bytes begin: at the state the job language lines set, with what was held back
// to tell the language taken as PCL.
void PclPrinter::start_job() {
  mode_ = Mode::kPcl;
  power_on();
  const std::vector<uint8_t> held(job_start_.pcl_bytes().begin(), job_start_.pcl_bytes().end());
  job_start_.restart();
  for (uint8_t byte : held) take_pcl(byte);
}

void PclPrinter::take_pcl(uint8_t byte) {
  if (mode_ == Mode::kMacroDefinition) macros_.record(byte);
  if (escape_.active()) {
    switch (escape_.take(byte)) {
      case EscapeSequence::Step::kTaken: return;
      case EscapeSequence::Step::kCommand: return obey(escape_.command());
      case EscapeSequence::Step::kData: return take_data(escape_.command(), escape_.data());
      case EscapeSequence::Step::kNotPart: break;
    }
  }
  if (mode_ == Mode::kDisplay) return display(byte);
  if (byte == kEscape) return escape_.start();
  if (mode_ != Mode::kPcl) return;  // what is skipped holds no text
  end_raster();
  if (prints(env_.fonts[env_.font].symbol_set, byte)) return print(byte);
  take_control(byte);
}

void PclPrinter::take_control(uint8_t byte) {
  const LineTermination termination = env_.line_termination;
  const bool cr_adds_lf =
      termination == LineTermination::kCrAddsLf || termination == LineTermination::kAll;
  const bool lf_adds_cr =
      termination == LineTermination::kLfAndFfAddCr || termination == LineTermination::kAll;
  switch (byte) {
    case kCarriageReturn:
      carriage_return();
      if (cr_adds_lf) line_feed(env_.vmi);
      break;
    case kLineFeed:
      if (lf_adds_cr) carriage_return();
      line_feed(env_.vmi);
      break;
    case kFormFeed:
      if (lf_adds_cr) carriage_return();
      eject_page();
      env_.cursor.y = first_line();
      break;
    case kTab: tab(); break;
    case kBackspace: backspace(); break;
    case kShiftOut:
    case kShiftIn:
      env_.font = byte == kShiftOut ? 1 : 0;
      font_changed();
      break;
    default: break;
  }
}

void PclPrinter::take_data(const PrinterCommand& command, std::span<const uint8_t> data) {
  if (command.is('*', 'b', 'W') || command.is('*', 'b', 'V')) return raster_row(data);
  if (command.is('*', 'c', 'W')) {  // a pattern sent down, under the pattern number in force
    if (std::shared_ptr<const Tile> tile = downloaded_pattern(data)) {
      patterns_[env_.pattern] = {std::move(tile), false};
    }
    return;
  }
  if (command.is('&', 'p', 'X')) {  // transparent print data: codes printed, never obeyed
    for (uint8_t code : data) {
      if (prints(env_.fonts[env_.font].symbol_set, code)) print(code);
    }
  }
}

// A reset prints what is on the page and sets everything back to the job's defaults.
void PclPrinter::reset() {
  end_raster();
  eject_if_marked();
  macros_.erase_temporary();
  control_patterns(PatternControl::kDeleteTemporary);
  overlay_.reset();
  power_on();
}

// ---- commands

void PclPrinter::obey(const PrinterCommand& command) {
  if (mode_ != Mode::kPcl) return obey_outside_pcl(command);
  const bool raster_command =
      command.parameterised == '*' &&
      (command.group == 'b' || command.group == 'r' || command.group == 't');
  if (!raster_command) end_raster();
  if (command.parameterised == 0) return obey_two_character(command);
  if (command.is('%', 0, 'X') && whole(command.value) == kUniversalExit) {
    if (macro_depth_ > 0) return;  // a macro cannot end the job
    reset();
    mode_ = Mode::kJobStart;
    return;
  }
  if (command.is('%', 0, 'B')) {
    mode_ = Mode::kPlotter;
    return;
  }
  if (command.is('&', 'f', 'X') || command.is('&', 'f', 'Y')) return obey_macro(command);
  if (command.parameterised == '&' && (command.group == 'l' || command.group == 'k' ||
                                       command.group == 's' || command.group == 'u')) {
    return obey_page_control(command);
  }
  if ((command.parameterised == '&' && (command.group == 'a' || command.group == 'f')) ||
      command.is('*', 'p', 'X') || command.is('*', 'p', 'Y')) {
    return obey_position(command);
  }
  if (command.is('&', 'd', 'D')) {
    env_.underline = true;
    return;
  }
  if (command.is('&', 'd', '@')) {
    end_underline();
    env_.underline = false;
    return;
  }
  if (command.is('&', 'p', 'X')) return escape_.expect_data(whole(command.value), true);
  if (command.parameterised == '(' || command.parameterised == ')') {
    const int font = command.parameterised == '(' ? 0 : 1;
    if (command.group == 's') return obey_font(command, font);
    if (command.group == 0) return obey_symbol_set(command, font);
  }
  if (raster_command) return obey_raster(command);
  if (command.parameterised == '*' && command.group == 'c') return obey_rectangle(command);
  if (command.is('*', 'v', 'T')) {  // the current pattern, a fill of its own
    const int fill = whole(command.value);
    if (fill >= 0 && fill < static_cast<int>(Fill::kCurrentPattern)) env_.current_pattern = fill;
    return;
  }
  skip_data(command);
}

// Vector graphics and macro definitions end only with their own commands, or with the job.
void PclPrinter::obey_outside_pcl(const PrinterCommand& command) {
  const bool universal_exit = command.is('%', 0, 'X') && whole(command.value) == kUniversalExit;
  if (universal_exit || (mode_ == Mode::kPlotter && command.is(0, 0, 'E'))) {
    mode_ = Mode::kPcl;
    reset();
    if (universal_exit) mode_ = Mode::kJobStart;
    return;
  }
  if (mode_ == Mode::kPlotter && command.is('%', 0, 'A')) mode_ = Mode::kPcl;
  if (mode_ == Mode::kMacroDefinition) {
    if (command.is('&', 'f', 'X') &&
        whole(command.value) == static_cast<int>(MacroControl::kEndDefinition)) {
      macros_.end_definition();
      mode_ = Mode::kPcl;
    }
    skip_data(command);
  }
}

void PclPrinter::skip_data(const PrinterCommand& command) {
  if (command.parameter == kDataParameter) escape_.expect_data(whole(command.value), false);
}

void PclPrinter::obey_two_character(const PrinterCommand& command) {
  switch (command.parameter) {
    case 'E':
      if (macro_depth_ == 0) reset();  // a macro cannot reset the printer
      break;
    case '9':  // margins cleared
      env_.left_margin = 0;
      env_.right_margin = env_.frame.format.width;
      break;
    case '=': line_feed(env_.vmi / 2); break;
    case 'Y':  // display functions: the command shown, and every byte after it
      mode_ = Mode::kDisplay;
      display(kEscape);
      display('Y');
      break;
    default: break;
  }
}

void PclPrinter::obey_page_control(const PrinterCommand& command) {
  const int value = whole(command.value);
  const auto new_layout = [&] {
    eject_if_marked();
    lay_out_page();
  };
  if (command.group == 'l') {
    switch (command.parameter) {
      case 'A':
        if (std::optional<PaperSize> paper = paper_coded(value)) {
          env_.paper = *paper;
          new_layout();
        }
        break;
      case 'O':
        if (value >= 0 && value <= 3) {
          env_.orientation = static_cast<Orientation>(value);
          new_layout();
        }
        break;
      case 'P':
        if (std::optional<PaperSize> paper =
                paper_of_length(command.value * env_.vmi, env_.orientation)) {
          env_.paper = *paper;
          new_layout();
        }
        break;
      case 'H': eject_if_marked(); break;  // any paper source, or an eject
      case 'X':
        if (value >= 1) env_.copies = std::min(value, kMostCopies);
        break;
      case 'E':  // on a blank page the text starts below the new margin
        set_top_margin(command.value * env_.vmi);
        if (!marked()) env_.cursor.y = first_line();
        break;
      case 'F': set_text_length(command.value * env_.vmi); break;
      case 'L': env_.perforation_skip = value != 0; break;
      case 'U': env_.registration.x = command.value * kDecipoint; break;
      case 'Z': env_.registration.y = command.value * kDecipoint; break;
      case 'D':
        if (command.value > 0) env_.vmi = kPointsPerInch / command.value;
        break;
      case 'C':
        if (command.value >= 0) env_.vmi = command.value * kVmiUnit;
        break;
      default: break;
    }
  } else if (command.group == 'k') {
    switch (command.parameter) {
      case 'H':
        if (command.value >= 0) env_.hmi = command.value * kHmiUnit;
        break;
      case 'S': {
        FontSelection& font = env_.fonts[env_.font];
        if (value == static_cast<int>(PrintPitch::kNormal)) font.pitch = kDefaultPitch;
        if (value == static_cast<int>(PrintPitch::kCompressed)) font.pitch = kCompressedPitch;
        if (value == static_cast<int>(PrintPitch::kElite)) font.pitch = kElitePitch;
        font_changed();
        break;
      }
      case 'G':
        if (value >= 0 && value <= 3) env_.line_termination = static_cast<LineTermination>(value);
        break;
      default: break;
    }
  } else if (command.is('&', 's', 'C')) {
    if (value == kWrapOn || value == kWrapOff) env_.wrap = value == kWrapOn;
  } else if (command.is('&', 'u', 'D')) {
    if (command.value > 0) env_.units_per_inch = command.value;
  }
}

void PclPrinter::obey_position(const PrinterCommand& command) {
  Position& cursor = env_.cursor;
  const double dot = kPointsPerInch / env_.units_per_inch;
  if (command.is('&', 'a', 'C')) return set_x(moved(cursor.x, command, env_.hmi, 0));
  if (command.is('&', 'a', 'H')) return set_x(moved(cursor.x, command, kDecipoint, 0));
  if (command.is('*', 'p', 'X')) return set_x(moved(cursor.x, command, dot, 0));
  if (command.is('&', 'a', 'R')) {
    return set_y(moved(cursor.y, command, env_.vmi, first_line()));
  }
  if (command.is('&', 'a', 'V')) {
    return set_y(moved(cursor.y, command, kDecipoint, env_.top_margin));
  }
  if (command.is('*', 'p', 'Y')) return set_y(moved(cursor.y, command, dot, env_.top_margin));
  // A side of the sheet chosen: the page in progress comes out.
  if (command.is('&', 'a', 'G')) return eject_if_marked();
  if (command.is('&', 'a', 'P')) return set_print_direction(whole(command.value));
  if (command.is('&', 'a', 'L')) return set_left_margin(command.value * env_.hmi);
  if (command.is('&', 'a', 'M')) return set_right_margin((command.value + 1) * env_.hmi);
  if (command.is('&', 'f', 'S')) {
    const int value = whole(command.value);
    if (value == kPushPosition && env_.pushed.size() < kMostPushedPositions) {
      env_.pushed.push_back(cursor);
    } else if (value == kPopPosition && !env_.pushed.empty()) {
      cursor = env_.pushed.back();
      env_.pushed.pop_back();
    }
  }
}

void PclPrinter::obey_font(const PrinterCommand& command, int font) {
  FontSelection& selection = env_.fonts[font];
  const int value = whole(command.value);
  switch (command.parameter) {
    case 'P': selection.proportional = value == 1; break;
    case 'H':
      if (command.value > 0) selection.pitch = std::clamp(command.value, kLeastPitch, kMostPitch);
      break;
    case 'V':
      if (command.value > 0) {
        selection.height = std::clamp(command.value, kLeastHeight, kMostHeight);
      }
      break;
    case 'S': selection.style = value; break;
    case 'B': selection.weight = value; break;
    case 'T': selection.typeface = value; break;
    default: return skip_data(command);  // a font sent down to the printer
  }
  if (font == env_.font) font_changed();
}

void PclPrinter::obey_symbol_set(const PrinterCommand& command, int font) {
  if (command.parameter == '@') {  // the default font
    const SymbolSet set = env_.fonts[font].symbol_set;
    env_.fonts[font] = FontSelection{.symbol_set = set};
  } else if (std::optional<SymbolSet> set =
                 symbol_set_named(whole(command.value), command.parameter)) {
    env_.fonts[font].symbol_set = *set;
  }
  if (font == env_.font) font_changed();
}

// A new font in use: its advance is the new HMI.
void PclPrinter::font_changed() {
  const FontSelection& selection = env_.fonts[env_.font];
  font_ = selection.font();
  env_.hmi = selection.proportional ? metrics_.advance(font_, U' ') : font_.pitch;
}

// ---- macros

void PclPrinter::obey_macro(const PrinterCommand& command) {
  const int value = whole(command.value);
  if (command.parameter == 'Y') return macros_.select(value);
  const int id = macros_.selected();
  switch (static_cast<MacroControl>(value)) {
    case MacroControl::kStartDefinition:
      macros_.start_definition();
      mode_ = Mode::kMacroDefinition;
      break;
    case MacroControl::kEndDefinition: break;  // none being defined
    case MacroControl::kExecute: run_macro(id); break;
    case MacroControl::kCall: call_macro(id); break;
    case MacroControl::kEnableOverlay: overlay_ = id; break;
    case MacroControl::kDisableOverlay: overlay_.reset(); break;
    case MacroControl::kDeleteAll: macros_.erase_all(); break;
    case MacroControl::kDeleteTemporary: macros_.erase_temporary(); break;
    case MacroControl::kDelete: macros_.erase(id); break;
    case MacroControl::kMakeTemporary: macros_.make_permanent(id, false); break;
    case MacroControl::kMakePermanent: macros_.make_permanent(id, true); break;
  }
}

// The macro's bytes are taken as if they came now, by a command reader of their own.
void PclPrinter::run_macro(int id) {
  const std::string* macro = macros_.find(id);
  if (macro == nullptr || macro_depth_ >= kMostNestedMacros) return;
  const std::string bytes = *macro;  // the macro may delete itself
  EscapeSequence outside = std::move(escape_);
  escape_ = EscapeSequence();
  ++macro_depth_;
  for (char byte : bytes) take_pcl(static_cast<uint8_t>(byte));
  --macro_depth_;
  escape_ = std::move(outside);
}

// What the macro sets lasts only while it runs; where it leaves the cursor stays.
void PclPrinter::call_macro(int id) {
  const Environment kept = env_;
  run_macro(id);
  Position cursor = env_.cursor;
  if (env_.frame.turns != kept.frame.turns) {  // the same place on the sheet, on the page put back
    end_underline();
    const Point turned = kept.frame.from_sheet(env_.frame.on_sheet(cursor.x, cursor.y));
    cursor = {turned.x, turned.y};
  }
  env_ = kept;
  env_.cursor = cursor;
  font_changed();
}

// ---- text

void PclPrinter::print(uint8_t code) {
  print_character(to_unicode(env_.fonts[env_.font].symbol_set, code));
}

// Shown, not obeyed: a control code prints as its picture, a CR then also ends the line, and
// ESC Z ends the display after it is shown.
void PclPrinter::display(uint8_t byte) {
  const bool ends = displayed_escape_ && byte == 'Z';
  displayed_escape_ = byte == kEscape;
  if (prints(env_.fonts[env_.font].symbol_set, byte)) {
    print(byte);
  } else {
    print_character(control_picture(byte));
  }
  if (byte == kCarriageReturn) {
    carriage_return();
    line_feed(env_.vmi);
  }
  if (ends) mode_ = Mode::kPcl;
}

void PclPrinter::print_character(char32_t character) {
  const bool blank = character == 0 || character == U' ';
  const double advance = blank || font_.pitch > 0 ? env_.hmi : metrics_.advance(font_, character);
  Position& cursor = env_.cursor;
  // Text stops at the right margin; placed past it, at the page's edge.
  const double limit =
      cursor.x > env_.right_margin + kSamePlace ? env_.frame.format.width : env_.right_margin;
  if (cursor.x + advance > limit + kSamePlace) {
    if (!env_.wrap) return;
    carriage_return();
    line_feed(env_.vmi);
  }
  if (!blank) strike(character, advance);
  if (env_.underline) underline(advance);
  cursor.x += advance;
  env_.last_advance = advance;
}

// Characters struck one after another on a line, in one font, make one run. A fixed-pitch
// font advances by the HMI, which a job may set apart from the font's own pitch: the glyphs
// keep their width, only the spacing changes.
void PclPrinter::strike(char32_t character, double advance) {
  const Position& cursor = env_.cursor;
  const double run_advance = font_.pitch > 0 && !same(advance, font_.pitch) ? advance : 0;
  TextRun* run = page_.marks.empty() ? nullptr : std::get_if<TextRun>(&page_.marks.back());
  const int rotation = env_.frame.turns * kQuarterTurn;
  if (run != nullptr && same(run_end_.x, cursor.x) && run_end_.y == cursor.y &&
      run->rotation == rotation && run->font == font_ && run->advance == run_advance) {
    run->text += character;
  } else {
    const Point start = on_sheet(cursor.x, cursor.y);
    page_.marks.emplace_back(std::in_place_type<TextRun>, start.x, start.y, font_,
                             std::u32string(1, character), run_advance, rotation);
  }
  run_end_ = {cursor.x + advance, cursor.y};
}

void PclPrinter::underline(double advance) {
  const double x = env_.cursor.x;
  const double y = env_.cursor.y + kUnderlineDistance;
  if (underline_ && same(underline_->y, y) && same(underline_->x + underline_->width, x)) {
    underline_->width += advance;
    return;
  }
  end_underline();
  underline_ = Rect{x, y, advance, kUnderlineThickness};
}

void PclPrinter::end_underline() {
  if (!underline_) return;
  mark_rect(*underline_);
  underline_.reset();
}

void PclPrinter::carriage_return() {
  env_.cursor.x = env_.left_margin;
}

// Past the end of the text area the page comes out, and the line is the next page's first.
void PclPrinter::line_feed(double distance) {
  const double y = env_.cursor.y + distance;
  if (line_fits(y)) {
    env_.cursor.y = y;
    return;
  }
  eject_page();
  env_.cursor.y = first_line();
}

bool PclPrinter::line_fits(double y) const {
  if (env_.perforation_skip) {
    return y - kFirstBaseline * env_.vmi < env_.text_bottom - kSamePlace;
  }
  return y + (1 - kFirstBaseline) * env_.vmi <= env_.frame.format.length + kSamePlace;
}

double PclPrinter::first_line() const {
  return env_.top_margin + kFirstBaseline * env_.vmi;
}

void PclPrinter::tab() {
  const double stop = kTabColumns * env_.hmi;
  if (stop <= 0) return;
  const double from_margin = env_.cursor.x - env_.left_margin;
  const double next = env_.left_margin + (std::floor(from_margin / stop + kSamePlace) + 1) * stop;
  env_.cursor.x = std::max(env_.cursor.x, std::min(next, env_.right_margin));
}

void PclPrinter::backspace() {
  if (env_.cursor.x <= env_.left_margin) return;
  env_.cursor.x = std::max(env_.left_margin, env_.cursor.x - env_.last_advance);
}

void PclPrinter::set_x(double x) {
  env_.cursor.x = std::clamp(x, 0.0, env_.frame.format.width);
}

void PclPrinter::set_y(double y) {
  env_.cursor.y = std::clamp(y, 0.0, env_.frame.format.length);
}

void PclPrinter::set_left_margin(double left) {
  if (left < 0 || left >= env_.right_margin) return;
  env_.left_margin = left;
  env_.cursor.x = std::max(env_.cursor.x, left);
}

void PclPrinter::set_right_margin(double right) {
  right = std::min(right, env_.frame.format.width);
  if (right <= env_.left_margin) return;
  env_.right_margin = right;
}

// The text area runs from the top margin to half an inch above the page's end, in whole lines.
void PclPrinter::set_top_margin(double top) {
  if (top < 0 || top > env_.frame.format.length) return;
  env_.top_margin = top;
  const double room = env_.frame.format.length - top - kDefaultBottomMargin;
  const double lines = env_.vmi > 0 ? std::max(1.0, std::floor(room / env_.vmi + kSamePlace)) : 1;
  env_.text_bottom = top + lines * env_.vmi;
}

void PclPrinter::set_text_length(double length) {
  if (length <= 0 || env_.top_margin + length > env_.frame.format.length + kSamePlace) return;
  env_.text_bottom = env_.top_margin + length;
}

// ---- graphics

void PclPrinter::obey_raster(const PrinterCommand& command) {
  const int value = whole(command.value);
  if (command.is('*', 't', 'R')) {
    constexpr int kResolutions[] = {75, 100, 150, 200, 300, 600};
    if (!raster_ && std::ranges::find(kResolutions, value) != std::end(kResolutions)) {
      env_.raster_dpi = value;
    }
  } else if (command.is('*', 'r', 'A')) {
    start_raster(value == 1);
  } else if (command.is('*', 'r', 'B') || command.is('*', 'r', 'C')) {
    end_raster();
    if (command.parameter == 'C') env_.compression = Compression::kNone;
  } else if (command.is('*', 'r', 'F')) {
    if (!raster_ && (value == kRasterAlongPage || value == kRasterAlongWidth)) {
      env_.raster_along_width = value == kRasterAlongWidth;
    }
  } else if (command.is('*', 'r', 'S')) {
    if (!raster_ && value >= 0) env_.raster_width = value;
  } else if (command.is('*', 'r', 'T')) {
    if (!raster_ && value >= 0) env_.raster_height = value;
  } else if (command.is('*', 'b', 'M')) {
    constexpr int kMethods[] = {0, 1, 2, 3, 5};
    env_.compression = std::ranges::find(kMethods, value) != std::end(kMethods)
                           ? std::optional(static_cast<Compression>(value))
                           : std::nullopt;
  } else if (command.is('*', 'b', 'W') || command.is('*', 'b', 'V')) {
    escape_.expect_data(value, true);
    if (value <= 0) raster_row({});
  } else if (command.is('*', 'b', 'Y')) {
    if (raster_) {
      add_raster_rows({}, value);
      raster_->rows.clear_seed();
    } else {
      set_y(env_.cursor.y + value * kPointsPerInch / env_.raster_dpi);
    }
  } else {
    skip_data(command);
  }
}

// The image lies on the logical page as the print direction turns it, or, along the sheet's
// width, on the page of the portrait orientation.
void PclPrinter::start_raster(bool at_cursor) {
  end_raster();
  PageFrame frame = env_.frame;
  Position cursor = env_.cursor;
  if (env_.raster_along_width) {
    constexpr int kOrientations = 4;
    const int turns = (kOrientations - static_cast<int>(env_.orientation)) % kOrientations;
    if (turns != frame.turns) {
      const Point at = env_.frame.on_sheet(cursor.x, cursor.y);
      frame = page_frame(env_.paper, env_.orientation, turns);
      const Point turned = frame.from_sheet(at);
      cursor = {turned.x, turned.y};
    }
  }
  const double left = at_cursor ? cursor.x : 0;
  const double dots_per_point = env_.raster_dpi / kPointsPerInch;
  // Drawn to the sheet's edge: a PDF has no strip its printer cannot reach.
  int width = static_cast<int>(
      std::floor(room_across(frame, left, cursor.y) * dots_per_point + kSamePlace));
  if (env_.raster_width > 0) width = std::min(width, env_.raster_width);
  int rows =
      static_cast<int>(std::floor(room_down(frame, left, cursor.y) * dots_per_point + kSamePlace));
  if (env_.raster_height > 0) rows = std::min(rows, env_.raster_height);
  width = std::max(width, 0);
  Raster raster{0, 0, env_.raster_dpi, width, 0, {}, frame.turns * kQuarterTurn};
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  raster_.emplace(RasterImage{std::move(raster),
                              frame,
                              cursor,
                              {left, cursor.y},
                              RasterRows(row_bytes),
                              std::max(rows, 0)});
}

// A row sent outside an image starts one where the cursor stands.
void PclPrinter::raster_row(std::span<const uint8_t> data) {
  if (!raster_) start_raster(true);
  if (!env_.compression) {  // rows in a method not known: skipped, in their place
    return add_raster_rows({}, 1);
  }
  raster_->rows.transfer(*env_.compression, data, [this](std::span<const uint8_t> row, int times) {
    add_raster_rows(row, times);
  });
}

// Rows past the page's end or the image's height are not drawn, but the cursor still moves.
// White rows end a piece of the image and the next black one starts a piece: what is skipped
// costs nothing, however many rows it is.
void PclPrinter::add_raster_rows(std::span<const uint8_t> row, int times) {
  Raster& raster = raster_->raster;
  const uint8_t last_byte_mask =
      raster.width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - raster.width % 8));
  const bool white =
      row.empty() || (std::all_of(row.begin(), row.end() - 1, [](uint8_t b) { return b == 0; }) &&
                      (row.back() & last_byte_mask) == 0);
  const int drawn = std::min(times, raster_->rows_left);
  raster_->rows_left -= drawn;
  if (white) {
    end_raster_piece();
  } else {
    if (raster.height == 0) raster_->top.y = raster_->cursor.y;
    for (int i = 0; i < drawn; ++i) {
      raster.rows.insert(raster.rows.end(), row.begin(), row.end());
      raster.rows.back() &= last_byte_mask;
    }
    raster.height += drawn;
  }
  // Down the image's page, which is the cursor's page turned or not.
  Position& cursor = raster_->cursor;
  const PageFormat& format = raster_->frame.format;
  cursor.y = std::clamp(cursor.y + times * kPointsPerInch / raster.dpi, 0.0, format.length);
  if (raster_->frame.turns == env_.frame.turns) {
    env_.cursor = cursor;
    return;
  }
  const Point at = env_.frame.from_sheet(raster_->frame.on_sheet(cursor.x, cursor.y));
  set_x(at.x);
  set_y(at.y);
}

void PclPrinter::end_raster_piece() {
  Raster& raster = raster_->raster;
  if (raster.height == 0 || raster.width == 0) return;
  Raster next{0, 0, raster.dpi, raster.width, 0, {}, raster.rotation};
  const Point corner = on_sheet(raster_->frame, raster_->top.x, raster_->top.y);
  raster.x = corner.x;
  raster.y = corner.y;
  page_.marks.emplace_back(std::in_place_type<Raster>, std::move(raster));
  raster = std::move(next);
}

void PclPrinter::end_raster() {
  if (!raster_) return;
  end_raster_piece();
  raster_.reset();
}

void PclPrinter::obey_rectangle(const PrinterCommand& command) {
  const double dot = kPointsPerInch / env_.units_per_inch;
  switch (command.parameter) {
    case 'A': env_.rectangle_width = std::max(0.0, command.value * dot); break;
    case 'B': env_.rectangle_height = std::max(0.0, command.value * dot); break;
    case 'H': env_.rectangle_width = std::max(0.0, command.value * kDecipoint); break;
    case 'V': env_.rectangle_height = std::max(0.0, command.value * kDecipoint); break;
    case 'G': env_.pattern = whole(command.value); break;
    case 'P': {
      const int fill = whole(command.value);
      fill_with(fill == static_cast<int>(Fill::kCurrentPattern) ? env_.current_pattern : fill);
      break;
    }
    case 'W': escape_.expect_data(whole(command.value), true); break;
    case 'Q': control_patterns(static_cast<PatternControl>(whole(command.value))); break;
    default: skip_data(command);
  }
}

void PclPrinter::fill_with(int fill) {
  switch (static_cast<Fill>(fill)) {
    case Fill::kBlack: fill_rectangle(1); break;
    case Fill::kWhite: fill_rectangle(0); break;
    case Fill::kShade: fill_rectangle(shade_level(env_.pattern)); break;
    case Fill::kCrossHatch:
      if (std::shared_ptr<const Tile> tile = cross_hatch(env_.pattern)) {
        fill_rectangle(1, std::move(tile));
      }
      break;
    case Fill::kUserPattern:
      if (auto stored = patterns_.find(env_.pattern); stored != patterns_.end()) {
        fill_rectangle(1, stored->second.tile);
      }
      break;
    default: break;
  }
}

// At the cursor, and within the sheet. A pattern lies as the logical page does, repeated from
// its top left corner.
void PclPrinter::fill_rectangle(double black, std::shared_ptr<const Tile> tile) {
  const Position& at = env_.cursor;
  const double width = std::min(env_.rectangle_width, room_across(env_.frame, at.x, at.y));
  const double height = std::min(env_.rectangle_height, room_down(env_.frame, at.x, at.y));
  if (width <= 0 || height <= 0) return;
  end_underline();
  Rect rect{at.x, at.y, width, height, black};
  if (tile) {
    const Point origin = on_sheet(0, 0);
    rect.tile = std::move(tile);
    rect.tile_x = origin.x;
    rect.tile_y = origin.y;
    rect.tile_rotation = env_.frame.turns * kQuarterTurn;
  }
  mark_rect(rect);
}

void PclPrinter::control_patterns(PatternControl control) {
  const auto stored = patterns_.find(env_.pattern);
  switch (control) {
    case PatternControl::kDeleteAll: patterns_.clear(); break;
    case PatternControl::kDeleteTemporary:
      std::erase_if(patterns_, [](const auto& pattern) { return !pattern.second.permanent; });
      break;
    case PatternControl::kDelete:
      if (stored != patterns_.end()) patterns_.erase(stored);
      break;
    case PatternControl::kMakeTemporary:
    case PatternControl::kMakePermanent:
      if (stored != patterns_.end()) {
        stored->second.permanent = control == PatternControl::kMakePermanent;
      }
      break;
  }
}

// The print direction turns the logical page about the sheet: the cursor stays where it is on
// the sheet, and so do the margins, each becoming the side of the text area it now is.
void PclPrinter::set_print_direction(int degrees) {
  if (degrees < 0 || degrees % kQuarterTurn != 0 || degrees >= kFullTurn) return;
  end_raster();
  end_underline();
  const PageFrame& old = env_.frame;
  const Point cursor = old.on_sheet(env_.cursor.x, env_.cursor.y);
  const Point first_corner = old.on_sheet(env_.left_margin, env_.top_margin);
  const Point second_corner = old.on_sheet(env_.right_margin, env_.text_bottom);
  env_.frame = page_frame(env_.paper, env_.orientation, degrees / kQuarterTurn);
  const Point at = env_.frame.from_sheet(cursor);
  env_.cursor = {at.x, at.y};
  const Point a = env_.frame.from_sheet(first_corner);
  const Point b = env_.frame.from_sheet(second_corner);
  const PageFormat& format = env_.frame.format;
  env_.left_margin = std::clamp(std::min(a.x, b.x), 0.0, format.width);
  env_.right_margin = std::clamp(std::max(a.x, b.x), env_.left_margin, format.width);
  env_.top_margin = std::clamp(std::min(a.y, b.y), 0.0, format.length);
  env_.text_bottom = std::clamp(std::max(a.y, b.y), env_.top_margin, format.length);
}

Point PclPrinter::on_sheet(double x, double y) const {
  return on_sheet(env_.frame, x, y);
}

Point PclPrinter::on_sheet(const PageFrame& frame, double x, double y) const {
  const Point point = frame.on_sheet(x, y);
  return {point.x + env_.registration.x, point.y + env_.registration.y};
}

void PclPrinter::mark_rect(const Rect& on_page) {
  const Point a = on_sheet(on_page.x, on_page.y);
  const Point b = on_sheet(on_page.x + on_page.width, on_page.y + on_page.height);
  Rect rect = on_page;
  rect.x = std::min(a.x, b.x);
  rect.y = std::min(a.y, b.y);
  rect.width = std::abs(b.x - a.x);
  rect.height = std::abs(b.y - a.y);
  page_.marks.emplace_back(std::in_place_type<Rect>, std::move(rect));
}

double PclPrinter::room_across(const PageFrame& frame, double x, double y) const {
  return room_towards(on_sheet(frame, x, y), sheet_step(frame.turns, true), frame.seen_width(),
                      frame.seen_height());
}

double PclPrinter::room_down(const PageFrame& frame, double x, double y) const {
  return room_towards(on_sheet(frame, x, y), sheet_step(frame.turns, false), frame.seen_width(),
                      frame.seen_height());
}

// ---- pages

bool PclPrinter::marked() const {
  return !page_.marks.empty() || underline_ || (raster_ && raster_->raster.height > 0);
}

// A form feed ejects the sheet even when nothing is marked on it, as the printer does. The
// overlay macro marks every sheet before it comes out, from the top of the page.
void PclPrinter::eject_page() {
  if (in_overlay_) return;
  if (overlay_) {
    in_overlay_ = true;
    const Position cursor = env_.cursor;
    env_.cursor = {0, first_line()};
    call_macro(*overlay_);
    env_.cursor = cursor;
    in_overlay_ = false;
  }
  end_raster();
  end_underline();
  page_.width = env_.frame.seen_width();
  page_.height = env_.frame.seen_height();
  page_.copies = env_.copies;
  sink_.print_page(page_);
  page_.marks.clear();
}

// The column is kept; the next page starts at its first line.
void PclPrinter::eject_if_marked() {
  if (!marked()) return;
  eject_page();
  env_.cursor.y = first_line();
}

void PclPrinter::end_of_input() {
  if (mode_ == Mode::kRefused) return;
  if (mode_ == Mode::kJobStart) start_job();  // bytes held back to tell the language
  end_raster();
  eject_if_marked();
}

}  // namespace lpt2pdf
