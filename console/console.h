// Text console services: the screen, the keyboard, the speaker, delays and random numbers.
// Positions are (column, row), 1-based; texts are code page 852 bytes (see cp852.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "cp852.h"

namespace con {

constexpr uint8_t kKeyExtended = 0;  // an extended key: 0, then its scan code
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanDown = 80;

// The 16 colours of the text palette. Foregrounds take all 16, backgrounds the first 8; a
// foreground plus kBlink blinks.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};
constexpr int kBlink = 16;

// The text modes of set_text_mode.
constexpr int kMode40Columns = 1;  // 40 x 25 colour
constexpr int kMode80Columns = 3;  // 80 x 25 colour

// The code page's glyphs the programs draw with.
constexpr uint8_t kLightShade = 176;        // ░
constexpr uint8_t kMediumShade = 177;       // ▒
constexpr uint8_t kDarkShade = 178;         // ▓
constexpr uint8_t kFullBlock = 219;         // █
constexpr uint8_t kSquare = 254;            // ■
constexpr uint8_t kFrameHorizontal = 205;   // ═
constexpr uint8_t kFrameVertical = 186;     // ║
constexpr uint8_t kFrameTopLeft = 201;      // ╔
constexpr uint8_t kFrameTopRight = 187;     // ╗
constexpr uint8_t kFrameBottomLeft = 200;   // ╚
constexpr uint8_t kFrameBottomRight = 188;  // ╝
constexpr uint8_t kFrameLeftJoin = 204;     // ╠
constexpr uint8_t kFrameRightJoin = 185;    // ╣

void clear_screen();
void goto_xy(int column, int row);
int where_x();
int where_y();
void set_text_color(int colour);
void set_text_background(int colour);
void set_text_mode(int mode);

// Without the screen (the converters) these write to the standard output stream.
void write_text(std::string_view text);
void write_char(uint8_t code);
void write_int(long value);
void write_line();
void write_line(std::string_view text);
// goto_xy, then write_text or write_char.
void write_at(int column, int row, std::string_view text);
void write_at(int column, int row, uint8_t code);

bool key_pressed();
uint8_t read_key();
// Drops every key typed ahead.
void flush_keys();
// Waits at most ms for a key; true when one waits. Lets a polling loop rest between polls.
bool wait_for_key(int ms);

void tone_on(int hz);
void tone_off();
void delay_ms(int ms);

void randomize();
int random_below(int n);

}  // namespace con
