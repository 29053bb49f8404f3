// The day blocks' canvas on device contexts: measuring on the reference context and drawing on
// the output context through the page primitives, so that paper, preview and screen agree.
#pragma once

#include <vector>

#include "platform/win/Windows.h"
#include "print/feeds/DayBlocks.h"

namespace print {

class DcBlockCanvas : public BlockCanvas {
 public:
  DcBlockCanvas(HDC output, HDC reference);
  ~DcBlockCanvas() override;
  DcBlockCanvas(const DcBlockCanvas&) = delete;
  DcBlockCanvas& operator=(const DcBlockCanvas&) = delete;

  // A font the blocks can name: its number (never 0). The canvas does not own it.
  int AddFont(HFONT font);

  int SelectFont(int font) override;
  int LineHeight() override;
  int MaxCharWidth() override;
  int TextWidth(std::string_view text) override;
  int FitChars(std::string_view text, int width) override;
  void DrawLine(std::string_view text, const BlockRect& rect) override;
  int DrawWrapped(std::string_view text, const BlockRect& rect, int lineHeight) override;
  void DrawMark(BlockMark mark, const BlockRect& square) override;
  bool IsColour() override;
  std::uint32_t SetTextColour(std::uint32_t colour) override;

 private:
  HDC output_;
  HDC reference_;
  std::vector<HFONT> fonts_;
  int current_ = 0;
  HGDIOBJ originalOutput_ = nullptr;
  HGDIOBJ originalReference_ = nullptr;
};

}  // namespace print
