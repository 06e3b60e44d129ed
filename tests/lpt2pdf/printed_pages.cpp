/*
 * Runs bytes through a PclPrinter in memory and keeps the pages it prints, for tests to examine.
 * print_bytes fills a Printed through a sink that copies each page; the accessors then pick one
 * kind of mark from the page at a zero-based index.
 */
#include "printed_pages.h"

#include <gtest/gtest.h>

#include "console/text/cp852.h"

namespace lpt2pdf::testing {
namespace {

class KeptPages : public PageSink {
 public:
  explicit KeptPages(std::vector<Page>& pages) : pages_(pages) {}
  void print_page(const Page& page) override { pages_.push_back(page); }

 private:
  // The caller's vector, which must outlive the sink.
  std::vector<Page>& pages_;
};

template <typename Kind>
std::vector<Kind> marks_of(const Page& page) {
  std::vector<Kind> found;
  for (const Mark& mark : page.marks) {
    // Marks of another kind give null and are passed over; the rest keep their page order.
    if (const Kind* kind = std::get_if<Kind>(&mark)) found.push_back(*kind);
  }
  return found;
}

}  // namespace

const Page& Printed::page(size_t index) const {
  // Static because a reference to it is returned: a bad index fails the test but still yields a
  // default page.
  static const Page kNoPage;
  EXPECT_LT(index, pages.size()) << "no such page";
  return index < pages.size() ? pages[index] : kNoPage;
}

std::vector<TextRun> Printed::runs(size_t index) const {
  return marks_of<TextRun>(page(index));
}
std::vector<Rect> Printed::rects(size_t index) const {
  return marks_of<Rect>(page(index));
}
std::vector<Raster> Printed::rasters(size_t index) const {
  return marks_of<Raster>(page(index));
}

std::vector<std::string> Printed::texts(size_t index) const {
  std::vector<std::string> texts;
  for (const TextRun& run : runs(index)) texts.push_back(utf8(run.text));
  return texts;
}

Printed print_bytes(std::string_view bytes, const PaperSize& paper) {
  Printed printed;
  KeptPages sink(printed.pages);
  FakeMetrics metrics;
  PclPrinter printer(paper, metrics, sink);
  printer.take(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  printer.end_of_input();
  // Asked after the end of input, so it covers the whole stream.
  printed.refused = printer.refused();
  return printed;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) con::append_utf8(out, c);
  return out;
}

}  // namespace lpt2pdf::testing
