/*
 * Keeps a strip per book window and rebuilds it through functions the books plug in: the kind
 * reader gives the kind, the kind picks a source, the source's filler writes the own tabs and its
 * layout places them. Reader, sources and view template are read at build time, so set them first;
 * a changed template reaches a strip only at its next build.
 */
#include "frame/shared/ui/BookTabs.h"

#include <algorithm>
#include <map>
#include <memory>

namespace frame {
namespace {

struct TabSource {
  BookTabFiller fill = nullptr;
  BookTabLayout layout = nullptr;
};

BookKindReader g_kindReader = nullptr;
std::map<int, TabSource> g_sources;
TabGroup g_viewTemplate;
std::map<HWND, std::unique_ptr<TabStrip>> g_strips;

// When both bits are set the card kind wins. No reader, or neither bit, gives kBookTabsNone, which
// may still have a source registered.
int KindOf(HWND book) {
  const int bits = g_kindReader ? g_kindReader(book) : 0;
  if (bits & kBookTabsCard) return kBookTabsCard;
  if (bits & kBookTabsNotes) return kBookTabsNotes;
  return kBookTabsNone;
}

const TabSource* SourceOf(int kind) {
  auto it = g_sources.find(kind);
  return it == g_sources.end() ? nullptr : &it->second;
}

bool Hit(const TabEntry& t, POINT p) {
  return t.width > 0 && p.x >= t.x && p.x < t.x + t.width && p.y >= t.y && p.y < t.y + t.height;
}

}  // namespace

void SetBookKindReader(BookKindReader reader) { g_kindReader = reader; }

void SetBookTabSource(int kindBit, BookTabFiller fill, BookTabLayout layout) {
  g_sources[kindBit] = TabSource{fill, layout};
}

void SetViewTabTemplate(const TabGroup& views) { g_viewTemplate = views; }

TabStrip* BuildBookTabs(HWND book, HBRUSH brush) {
  if (!book) return nullptr;
  std::unique_ptr<TabStrip>& slot = g_strips[book];
  if (!slot) {
    slot = std::make_unique<TabStrip>();
    slot->selectedBrush = slot->secondBrush = brush ? brush : GetSysColorBrush(COLOR_WINDOW);
  }
  TabStrip& strip = *slot;
  strip.views = g_viewTemplate;
  // The reset below clears the tabs and the selection, so the filler must set both again; only the
  // scroll position and the font are carried over.
  const int first = strip.own.firstVisible;
  const HFONT font = strip.own.font;
  strip.own = TabGroup{};
  strip.own.font = font;
  const int kind = KindOf(book);
  strip.colour = kind == kBookTabsCard ? kCardTabsColour : kind == kBookTabsNotes ? kNotesTabsColour : kNoTabsColour;
  const TabSource* source = SourceOf(kind);
  if (source && source->fill) source->fill(book, strip);
  const int count = static_cast<int>(strip.own.tabs.size());
  // With no tabs the upper bound would be -1, below the lower one, which std::clamp does not
  // allow. Scrolled to tab 5 with only 3 tabs left, the strip starts at tab 2.
  strip.own.selected = count ? std::clamp(strip.own.selected, 0, count - 1) : 0;
  strip.own.firstVisible = count ? std::clamp(first, 0, count - 1) : 0;
  // The range stays empty until the layout sets it; without a layout BookTabAt finds nothing.
  strip.own.lastVisible = -1;
  if (source && source->layout) source->layout(book, strip);
  return &strip;
}

TabStrip* BookTabStrip(HWND book) {
  auto it = g_strips.find(book);
  return it == g_strips.end() ? nullptr : it->second.get();
}

void ReleaseBookTabs(HWND book) { g_strips.erase(book); }

void LayOutBookTabs(HWND book) {
  TabStrip* strip = BookTabStrip(book);
  const TabSource* source = SourceOf(KindOf(book));
  if (strip && source && source->layout) source->layout(book, *strip);
}

void ScrollTabIntoView(HWND window, int index) {
  TabStrip* strip = BookTabStrip(window);
  if (!strip) strip = BuildBookTabs(window);
  if (!strip) return;
  TabGroup& g = strip->own;
  const int count = static_cast<int>(g.tabs.size());
  if (index < 0 || index >= count) return;
  g.selected = index;
  // This is last minus first, one less than the number of tabs shown. With 2 to 5 visible it is 3,
  // so index 7 gives 4 to 7 and index 0 gives 0 to 3.
  const int width = std::max(0, g.lastVisible - g.firstVisible);
  if (index < g.firstVisible) {
    g.firstVisible = index;
    g.lastVisible = std::min(count - 1, index + width);
  } else if (index > g.lastVisible) {
    g.firstVisible = std::max(0, index - width);
    g.lastVisible = index;
  }
  LayOutBookTabs(window);
}

int BookTabAt(const TabStrip& strip, POINT p) {
  const TabGroup& g = strip.own;
  const int count = static_cast<int>(g.tabs.size());
  const int first = std::max(0, g.firstVisible), last = std::min(count - 1, g.lastVisible);
  auto usable = [&](int i) {  // only the visible tabs answer
    if (i < first || i > last) return false;
    const TabEntry& t = g.tabs[static_cast<std::size_t>(i)];
    return Hit(t, p) && !(t.flags & 1);
  };
  if (usable(g.selected)) return g.selected;
  for (int i = first; i <= last; ++i)
    if (usable(i)) return i;
  return -1;
}

}  // namespace frame
