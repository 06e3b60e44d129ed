// Text console services: the screen, the keyboard, the speaker, delays and random numbers.
// Positions are (column, row), 1-based; texts are code page 852 bytes (see cp852.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/keys/key_codes.h"
#include "console/screen/screen_names.h"
#include "console/text/cp852.h"

namespace con {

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
// Waits for a key and shows it without taking it.
uint8_t peek_key();
// Drops every key typed ahead.
void flush_keys();
// Waits at most most_us for a key and says how many microseconds passed: lets a polling loop
// rest between polls.
int64_t wait_for_key_us(int64_t most_us);

void tone_on(int hz);
void tone_off();
void delay_ms(int ms);

void randomize();
int random_below(int n);

}  // namespace con
