#include "platform/gdip/font.h"

#include "platform/text/utf8.h"
#include "resources/embedded.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <span>

namespace gdip {

struct FontFamilyFactory {
  static std::unique_ptr<FontFamily> make(std::string name, std::string installed, std::string lookup,
                                          std::shared_ptr<const FontSource> source = {}) {
    return std::unique_ptr<FontFamily>(
        new FontFamily(std::move(name), std::move(installed), std::move(lookup), std::move(source)));
  }
};

struct FontCollectionFactory {
  static std::unique_ptr<FontCollection> make(bool is_private) {
    return std::unique_ptr<FontCollection>(new FontCollection(is_private));
  }
};

// A family of a collection: the name it is listed under and every name its faces give.
struct CollectionFamily {
  std::string name;
  std::vector<std::string> names;
};

// The faces of a private collection's files in a font configuration of their own (no
// system fonts, no configuration files), with their families listed once each.
class FontSource {
 public:
  FontSource(FcConfig* config, std::vector<CollectionFamily> families)
      : config_(config), families_(std::move(families)), id_(next_id()) {}
  ~FontSource() { FcConfigDestroy(config_); }
  FontSource(const FontSource&) = delete;
  FontSource& operator=(const FontSource&) = delete;

  FcConfig* config() const { return config_; }
  const std::vector<CollectionFamily>& families() const { return families_; }
  // Distinguishes sources for as long as the program runs (addresses are reused).
  std::uint64_t id() const { return id_; }

 private:
  static std::uint64_t next_id() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }

  FcConfig* config_;
  std::vector<CollectionFamily> families_;
  std::uint64_t id_;
};

namespace {

constexpr double PIXELS_PER_INCH = 96.0;

// The system's font configuration with the alias file added, or null when fontconfig
// cannot load one. Reading fontconfig's files takes milliseconds, so it runs on a
// thread of its own from the first call of start_loading_fonts or font_config; the
// result stays reachable from here whether or not it is ever taken.
FcConfig* g_loaded_config = nullptr;

std::shared_future<void> config_loading() {
  static const std::shared_future<void> loading = std::async(std::launch::async, [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    if (!c) return;
    const std::span<const std::uint8_t> aliases = resources::font_aliases_conf();
    const std::string xml(reinterpret_cast<const char*>(aliases.data()), aliases.size());
    // A broken alias file only makes the names fall back to the default family.
    if (!FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue))
      std::fprintf(stderr, "zuvo: the font alias file could not be read; fonts fall back to the default family\n");
    g_loaded_config = c;
  }).share();
  return loading;
}

// The program's font configuration (see above), made the current configuration the
// first time any font is looked up. Complete before it is published, so no thread ever
// sees it half loaded; the configuration it replaces is kept alive, since font maps made
// earlier (GTK's, which caches the old configuration's font set) may still hold its fonts.
FcConfig* font_config() {
  static FcConfig* const config = [] {
    config_loading().wait();
    FcConfig* c = g_loaded_config;
    if (!c) {
      FcInit();
      return FcConfigGetCurrent();
    }
    FcConfigReference(nullptr);  // the previous configuration stays alive (see above)
    FcConfigSetCurrent(c);
    // A font map this thread made before (GTK's default one) forgets what it cached.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
    return c;
  }();
  return config;
}

struct FcPatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternHolder = std::unique_ptr<FcPattern, FcPatternFree>;

bool same_family(const char* a, const char* b) {
  return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a), reinterpret_cast<const FcChar8*>(b)) == 0;
}

constexpr std::array<const char*, 7> GENERIC_NAMES{"sans-serif", "sans", "serif", "monospace", "mono",
                                                   "system-ui", "ui-sans-serif"};

bool is_generic(const std::string& name) {
  for (const char* g : GENERIC_NAMES)
    if (same_family(name.c_str(), g)) return true;
  return false;
}

// What fontconfig makes of a family name.
struct Resolution {
  bool found = false;
  std::string spelled;    // the name in the installed family's spelling, or as asked
  std::string installed;  // the best match's family
};

Resolution resolve_uncached(const std::string& name) {
  Resolution r;
  FcConfig* config = font_config();
  PatternHolder pattern(FcPatternCreate());
  if (!pattern) return r;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  // The families that stand for the name: itself and its strong or same-binding
  // aliases. Weak entries are the generic fallbacks every name gets.
  std::vector<std::string> firm;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      firm.emplace_back(reinterpret_cast<const char*>(value.u.s));

  FcResult result;
  PatternHolder match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return r;
  FcChar8* family = nullptr;
  r.spelled = name;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    const char* f = reinterpret_cast<const char*>(family);
    if (i == 0) r.installed = f;
    if (same_family(f, name.c_str())) r.spelled = f;
    for (const std::string& s : firm)
      if (same_family(f, s.c_str())) r.found = true;
  }
  if (r.installed.empty()) r.found = false;
  if (is_generic(name)) r.found = true;
  return r;
}

// Names resolve the same way for the life of the program (the configuration never
// changes once loaded), and controls make fonts for every row they draw: answers are
// kept. Few names are ever asked for; the store is emptied if that ever changes.
Resolution resolve(const std::string& name) {
  constexpr std::size_t KEPT_NAMES = 256;
  static std::mutex mutex;
  static std::unordered_map<std::string, Resolution> known;
  {
    const std::lock_guard lock(mutex);
    if (const auto it = known.find(name); it != known.end()) return it->second;
  }
  Resolution r = resolve_uncached(name);
  const std::lock_guard lock(mutex);
  if (known.size() >= KEPT_NAMES) known.clear();
  known.emplace(name, r);
  return r;
}

Status generic_family(const char* generic, std::unique_ptr<FontFamily>& out) {
  const Resolution r = resolve(generic);
  if (!r.found) return Status::FontFamilyNotFound;
  out = FontFamilyFactory::make(r.installed, r.installed, r.installed);
  return Status::Ok;
}

// Pixels per unit of a font size; 0 for units a font cannot be measured in.
double pixels_per_unit(Unit unit, double dpi = PIXELS_PER_INCH) {
  switch (unit) {
    case Unit::World:
    case Unit::Pixel:
      return 1.0;
    case Unit::Point:
      return dpi / 72.0;
    case Unit::Inch:
      return dpi;
    case Unit::Document:
      return dpi / 300.0;
    case Unit::Millimeter:
      return dpi / 25.4;
    default:
      return 0.0;
  }
}

bool valid_style(FontStyle style) { return static_cast<int>(style) >= 0 && static_cast<int>(style) <= 15; }

PangoFontDescription* new_description(const std::string& family, FontStyle style, double pixel_size) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_weight(d, has_style(style, FontStyle::Bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, has_style(style, FontStyle::Italic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, pixel_size * PANGO_SCALE);
  return d;
}

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};

// The first face pango chooses for the description.
std::unique_ptr<PangoFont, GObjectUnref> load_font(const PangoFontDescription* description,
                                                   const std::shared_ptr<const FontSource>& source) {
  PangoContext* context = text_context(true, false, source);
  return std::unique_ptr<PangoFont, GObjectUnref>(
      pango_font_map_load_font(pango_context_get_font_map(context), context, description));
}

// A face's vertical design metrics, in design units.
struct DesignMetrics {
  unsigned em = 0;
  int ascent = 0;
  int descent = 0;
  int line_gap = 0;
};

Status design_metrics(const FontFamily& family, FontStyle style, DesignMetrics& m) {
  if (!valid_style(style)) return Status::InvalidParameter;
  PangoFontDescription* d = new_description(family.lookup_name(), style, 64.0);
  auto font = load_font(d, family.source());
  pango_font_description_free(d);
  if (!font) return Status::FontFamilyNotFound;
  hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font.get()));
  m.em = hb_face_get_upem(face);
  hb_font_t* unscaled = hb_font_create(face);  // scaled to design units
  hb_font_extents_t e{};
  const bool known = hb_font_get_h_extents(unscaled, &e);
  hb_font_destroy(unscaled);
  if (!known || m.em == 0) return Status::GenericError;
  m.ascent = e.ascender;
  m.descent = -e.descender;
  m.line_gap = e.line_gap;
  return Status::Ok;
}

std::uint16_t design_units(int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF)); }

// Height of one laid-out line of the font's text, in pixels: the ascent and descent
// pango's font metrics give, taken from the face's extents the way pango takes them
// (scaled by the pattern's matrix for a slanted or stretched face). Asking pango for
// its metrics would also lay out a sample sentence to find character widths, a
// millisecond for each new font.
// Negative when no face can be loaded.
double measure_line_height(const Font& font) {
  auto f = load_font(font.description(), font.family().source());
  if (!f) return -1;
  hb_font_extents_t extents{};
  hb_font_get_extents_for_direction(pango_font_get_hb_font(f.get()), HB_DIRECTION_LTR, &extents);
  int ascent = extents.ascender, descent = -extents.descender;
  FcMatrix* matrix = nullptr;
  if (PANGO_IS_FC_FONT(f.get()) &&
      FcPatternGetMatrix(pango_fc_font_get_pattern(PANGO_FC_FONT(f.get())), FC_MATRIX, 0, &matrix) == FcResultMatch) {
    ascent = static_cast<int>(extents.ascender * matrix->yy);
    descent = static_cast<int>(-extents.descender * matrix->yy);
  }
  return double(ascent + descent) / PANGO_SCALE;
}

// A font's description and faces never change, so its line height is measured once.
double line_height_pixels(const Font& font) {
  const double kept = font.kept_line_height();
  if (kept >= 0) return kept;
  const double pixels = measure_line_height(font);
  if (pixels < 0) return font.pixel_size();
  font.keep_line_height(pixels);
  return pixels;
}

// A pango context on the map, with the font options every text is laid out with.
PangoContext* new_context(PangoFontMap* map, bool antialias, bool rtl) {
  PangoContext* c = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, antialias ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_FULL);
  // Glyph advances do not depend on hinting, so text measures alike in both modes
  // and on every target.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(c, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(c, PIXELS_PER_INCH);
  pango_context_set_language(c, pango_language_from_string("zh-cn"));
  pango_context_set_base_dir(c, rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  return c;
}

PangoFontMap* new_font_map(FcConfig* config) {
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!map) map = pango_cairo_font_map_new();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  return map;
}

// A font map and its four contexts (antialiased or not, either direction).
struct MapContexts {
  PangoFontMap* map = nullptr;
  std::array<PangoContext*, 4> contexts{};
  std::shared_ptr<const FontSource> source;  // kept alive while its map is in use

  MapContexts() = default;
  MapContexts(const MapContexts&) = delete;
  MapContexts& operator=(const MapContexts&) = delete;
  MapContexts(MapContexts&& o) noexcept
      : map(std::exchange(o.map, nullptr)), contexts(std::exchange(o.contexts, {})), source(std::move(o.source)) {}
  MapContexts& operator=(MapContexts&& o) noexcept {
    std::swap(map, o.map);
    std::swap(contexts, o.contexts);
    std::swap(source, o.source);
    return *this;
  }
  ~MapContexts() {
    for (PangoContext* c : contexts)
      if (c) g_object_unref(c);
    if (map) g_object_unref(map);
  }

  PangoContext* context(FcConfig* config, bool antialias, bool rtl) {
    PangoContext*& c = contexts[(antialias ? 1 : 0) + (rtl ? 2 : 0)];
    if (c) return c;
    if (!map) map = new_font_map(config);
    c = new_context(map, antialias, rtl);
    return c;
  }
};

// The faces and sizes the main window's text first asks for, each laid out once by the
// fonts' warm-up so that their first use on the thread it warms finds them loaded.
constexpr std::array<std::pair<const char*, double>, 6> WARM_FONTS{{
    {"宋体", 12}, {"微软雅黑", 12}, {"微软雅黑", 13}, {"微软雅黑", 16}, {"新宋体", 12}, {"宋体", 64}}};
constexpr const char* WARM_TEXT = "歌词标题下一页清空历史 Ab0:59";
// How long the warmed thread's first text waits for the map, when it is not ready yet.
constexpr auto WARM_MAP_WAIT = std::chrono::milliseconds(15);

// What the running FontWarmUp shares between its thread and the thread it warms. The
// map is made on the warm-up's thread and held by one thread at a time: the warm-up's
// until it is done, then this state's, then the warmed thread's once it takes it.
struct WarmUp {
  std::mutex mutex;
  std::condition_variable done_changed;
  bool running = false;              // a FontWarmUp exists
  std::thread::id owner;              // the thread whose first text may take the map
  bool done = false;                  // the warm-up's thread has finished its work
  std::unique_ptr<MapContexts> map;   // made and not taken (yet)
  std::atomic<bool> stop{false};      // asked to finish early
};

WarmUp& warm_up() {
  static WarmUp state;
  return state;
}

// The warm-up's thread: a font map on the loaded configuration with the faces above laid
// out once. Stops early, without a map, when asked to.
void make_warm_map(WarmUp& w) {
  pthread_setname_np(pthread_self(), "font warm-up");
  std::unique_ptr<MapContexts> made;
  const auto finish = [&] {
    std::lock_guard lock(w.mutex);
    w.map = std::move(made);
    w.done = true;
    w.done_changed.notify_all();
  };
  const std::shared_future<void> loading = config_loading();
  while (loading.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    if (w.stop) return finish();
  if (!g_loaded_config) return finish();
  made = std::make_unique<MapContexts>();
  PangoLayout* layout = pango_layout_new(made->context(g_loaded_config, true, false));
  pango_layout_set_text(layout, WARM_TEXT, -1);
  for (const auto& [family, size] : WARM_FONTS) {
    if (w.stop) break;
    PangoFontDescription* d = new_description(family, FontStyle::Regular, size);
    pango_layout_set_font_description(layout, d);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(d);
  }
  g_object_unref(layout);
  if (w.stop) made.reset();
  finish();
}

// At the first text of the thread that started the warm-up: takes the warmed map as that
// thread's own if it is ready now or within WARM_MAP_WAIT. One try only: otherwise the
// warm-up is asked to stop and the thread makes its own map as every other thread does.
void take_warm_map(MapContexts& installed) {
  WarmUp& w = warm_up();
  std::unique_lock lock(w.mutex);
  if (w.owner != std::this_thread::get_id()) return;
  w.owner = {};
  if (!w.done_changed.wait_for(lock, WARM_MAP_WAIT, [&] { return w.done; })) {
    w.stop = true;
    return;
  }
  if (w.map) installed = std::move(*std::exchange(w.map, nullptr));
}

// Per thread: a font map on the program's configuration and its contexts, and the
// same for the private collections used last. Font maps are not shared between threads.
struct ThreadText {
  static constexpr std::size_t KEPT_SOURCES = 4;
  MapContexts installed;
  std::vector<MapContexts> sources;  // most recent first

  PangoContext* context(bool antialias, bool rtl, const std::shared_ptr<const FontSource>& source) {
    if (!source) {
      if (!installed.map) take_warm_map(installed);
      return installed.context(font_config(), antialias, rtl);
    }
    auto it = std::find_if(sources.begin(), sources.end(),
                           [&](const MapContexts& m) { return m.source->id() == source->id(); });
    if (it == sources.end()) {
      if (sources.size() >= KEPT_SOURCES) sources.pop_back();
      MapContexts made;
      made.source = source;
      sources.insert(sources.begin(), std::move(made));
    } else {
      std::rotate(sources.begin(), it, it + 1);
    }
    return sources.front().context(source->config(), antialias, rtl);
  }
};

// Every family name of the faces of a font set, each family once, ordered by name.
std::vector<CollectionFamily> families_of(FcFontSet* set) {
  std::vector<CollectionFamily> out;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name) continue;
    const char* primary = reinterpret_cast<const char*>(name);
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const CollectionFamily& f) { return same_family(f.name.c_str(), primary); });
    if (it == out.end()) {
      out.push_back({primary, {}});
      it = out.end() - 1;
    }
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k) {
      const char* n = reinterpret_cast<const char*>(name);
      if (std::none_of(it->names.begin(), it->names.end(),
                       [&](const std::string& known) { return same_family(known.c_str(), n); }))
        it->names.emplace_back(n);
    }
  }
  std::sort(out.begin(), out.end(), [](const CollectionFamily& a, const CollectionFamily& b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.name.c_str()),
                              reinterpret_cast<const FcChar8*>(b.name.c_str())) < 0;
  });
  return out;
}

// The installed families, listed once: the configuration never changes after loading.
const std::vector<CollectionFamily>& installed_families() {
  static const std::vector<CollectionFamily> families = [] {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(font_config(), pattern, objects);
    std::vector<CollectionFamily> out = families_of(set);
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return out;
  }();
  return families;
}

const std::vector<CollectionFamily>& families_in(const FontCollection& collection) {
  static const std::vector<CollectionFamily> none;
  if (!collection.is_private()) return installed_families();
  return collection.source() ? collection.source()->families() : none;
}

}  // namespace

void start_loading_fonts() { config_loading(); }

FontWarmUp::FontWarmUp() {
  WarmUp& w = warm_up();
  {
    std::lock_guard lock(w.mutex);
    if (w.running) return;  // one warm-up at a time: this one does nothing
    w.running = true;
    w.owner = std::this_thread::get_id();
    w.done = false;
    w.map.reset();
    w.stop = false;
  }
  try {
    thread_ = std::thread(make_warm_map, std::ref(w));
  } catch (const std::system_error&) {
    // No thread to spare: every thread makes its own map, as without a warm-up.
    std::lock_guard lock(w.mutex);
    w.owner = {};
    w.running = false;
  }
}

FontWarmUp::~FontWarmUp() {
  if (!thread_.joinable()) return;
  WarmUp& w = warm_up();
  w.stop = true;
  thread_.join();
  std::unique_ptr<MapContexts> untaken;
  {
    std::lock_guard lock(w.mutex);
    w.owner = {};
    w.running = false;
    untaken = std::move(w.map);
  }
}

PangoContext* text_context(bool antialias, bool right_to_left, const std::shared_ptr<const FontSource>& source) {
  font_config();
  thread_local ThreadText thread_text;
  return thread_text.context(antialias, right_to_left, source);
}

std::unique_ptr<FontFamily> FontFamily::clone() const {
  return FontFamilyFactory::make(name_, installed_name_, lookup_name_, source_);
}

FontCollection::~FontCollection() = default;

std::unique_ptr<FontCollection> FontCollection::clone() const {
  auto copy = FontCollectionFactory::make(private_);
  copy->files_ = files_;
  copy->source_ = source_;
  return copy;
}

Font::Font(std::unique_ptr<FontFamily> family, float size, FontStyle style, Unit unit, float pixel_size)
    : family_(std::move(family)), size_(size), style_(style), unit_(unit), pixel_size_(pixel_size) {
  description_.reset(new_description(family_->lookup_name(), style, pixel_size));
  char* text = pango_font_description_to_string(description_.get());
  key_ = text;
  g_free(text);
  if (family_->source()) key_ += "|source=" + std::to_string(family_->source()->id());
  if (has_style(style, FontStyle::Underline)) key_ += "|underline";
  if (has_style(style, FontStyle::Strikeout)) key_ += "|strikeout";
}

std::unique_ptr<Font> Font::clone() const {
  return std::unique_ptr<Font>(new Font(family_->clone(), size_, style_, unit_, pixel_size_));
}

Status create_font_family_from_name(std::string_view name, const FontCollection* collection,
                                    std::unique_ptr<FontFamily>& out) {
  // Names reach fontconfig and pango, which take only UTF-8.
  const std::string asked = text::sanitize_utf8(name.substr(0, name.find('\0')));
  if (asked.empty()) return Status::InvalidParameter;
  if (collection && collection->is_private()) {
    const auto& source = collection->source();
    if (!source) return Status::FontFamilyNotFound;
    for (const CollectionFamily& f : source->families())
      for (const std::string& n : f.names)
        if (same_family(n.c_str(), asked.c_str())) {
          out = FontFamilyFactory::make(n, f.name, f.name, source);
          return Status::Ok;
        }
    return Status::FontFamilyNotFound;
  }
  const Resolution r = resolve(asked);
  if (!r.found) return Status::FontFamilyNotFound;
  // pango reads commas as separators of a family list; such a name goes by the
  // family it resolved to.
  std::string lookup = asked.find(',') == std::string::npos ? asked : r.installed;
  out = FontFamilyFactory::make(r.spelled, r.installed, std::move(lookup));
  return Status::Ok;
}

Status get_generic_font_family_sans_serif(std::unique_ptr<FontFamily>& out) {
  return generic_family("sans-serif", out);
}
Status get_generic_font_family_serif(std::unique_ptr<FontFamily>& out) { return generic_family("serif", out); }
Status get_generic_font_family_monospace(std::unique_ptr<FontFamily>& out) { return generic_family("monospace", out); }

Status clone_font_family(const FontFamily& family, std::unique_ptr<FontFamily>& out) {
  out = family.clone();
  return Status::Ok;
}

Status delete_font_family(std::unique_ptr<FontFamily>& family) {
  family.reset();
  return Status::Ok;
}

Status get_family_name(const FontFamily& family, std::string& name, std::uint16_t /*language*/) {
  name = family.name();
  return Status::Ok;
}

Status is_style_available(const FontFamily& /*family*/, FontStyle style, bool& available) {
  available = false;
  if (!valid_style(style)) return Status::InvalidParameter;
  available = true;
  return Status::Ok;
}

Status get_em_height(const FontFamily& family, FontStyle style, std::uint16_t& em_height) {
  DesignMetrics m;
  const Status s = design_metrics(family, style, m);
  em_height = s == Status::Ok ? design_units(static_cast<int>(m.em)) : 0;
  return s;
}

Status get_cell_ascent(const FontFamily& family, FontStyle style, std::uint16_t& ascent) {
  DesignMetrics m;
  const Status s = design_metrics(family, style, m);
  ascent = s == Status::Ok ? design_units(m.ascent) : 0;
  return s;
}

Status get_cell_descent(const FontFamily& family, FontStyle style, std::uint16_t& descent) {
  DesignMetrics m;
  const Status s = design_metrics(family, style, m);
  descent = s == Status::Ok ? design_units(m.descent) : 0;
  return s;
}

Status get_line_spacing(const FontFamily& family, FontStyle style, std::uint16_t& line_spacing) {
  DesignMetrics m;
  const Status s = design_metrics(family, style, m);
  line_spacing = s == Status::Ok ? design_units(m.ascent + m.descent + m.line_gap) : 0;
  return s;
}

Status create_font(const FontFamily& family, float em_size, FontStyle style, Unit unit, std::unique_ptr<Font>& out) {
  const double per_unit = pixels_per_unit(unit);
  if (!(std::isfinite(em_size) && em_size > 0) || per_unit == 0 || !valid_style(style)) return Status::InvalidParameter;
  const double pixels = em_size * per_unit;
  if (!(pixels < 1e5)) return Status::InvalidParameter;
  out.reset(new Font(family.clone(), em_size, style, unit, static_cast<float>(pixels)));
  return Status::Ok;
}

Status clone_font(const Font& font, std::unique_ptr<Font>& out) {
  out = font.clone();
  return Status::Ok;
}

Status delete_font(std::unique_ptr<Font>& font) {
  font.reset();
  return Status::Ok;
}

Status get_family(const Font& font, std::unique_ptr<FontFamily>& out) {
  out = font.family().clone();
  return Status::Ok;
}

Status get_font_size(const Font& font, float& size) {
  size = font.size();
  return Status::Ok;
}

Status get_font_style(const Font& font, FontStyle& style) {
  style = font.style();
  return Status::Ok;
}

Status get_font_unit(const Font& font, Unit& unit) {
  unit = font.unit();
  return Status::Ok;
}

Status get_font_height(const Font& font, const Graphics* graphics, float& height) {
  const double pixels = line_height_pixels(font);
  height = static_cast<float>(graphics ? pixels : pixels / pixels_per_unit(font.unit()));
  return Status::Ok;
}

Status get_font_height_given_dpi(const Font& font, float dpi, float& height) {
  if (!(std::isfinite(dpi) && dpi > 0)) return Status::InvalidParameter;
  const double ratio = line_height_pixels(font) / font.pixel_size();
  const double unit_pixels = font.unit() == Unit::World ? 1.0 : pixels_per_unit(font.unit(), dpi);
  height = static_cast<float>(ratio * font.size() * unit_pixels);
  return Status::Ok;
}

Status new_installed_font_collection(std::unique_ptr<FontCollection>& out) {
  out = FontCollectionFactory::make(false);
  return Status::Ok;
}

Status new_private_font_collection(std::unique_ptr<FontCollection>& out) {
  out = FontCollectionFactory::make(true);
  return Status::Ok;
}

Status delete_private_font_collection(std::unique_ptr<FontCollection>& collection) {
  collection.reset();
  return Status::Ok;
}

Status private_add_font_file(FontCollection& collection, std::string_view filename) {
  if (!collection.is_private()) return Status::InvalidParameter;
  const std::string file(filename.substr(0, filename.find('\0')));
  if (file.empty()) return Status::InvalidParameter;
  if (access(file.c_str(), R_OK) != 0) return Status::FileNotFound;
  if (std::find(collection.files_.begin(), collection.files_.end(), file) != collection.files_.end()) return Status::Ok;
  font_config();  // fontconfig is initialised
  // A source never changes (families already taken share it), so the collection gets
  // a new configuration holding every file added so far.
  FcConfig* config = FcConfigCreate();
  if (!config) return Status::OutOfMemory;
  const auto faces = [](FcConfig* c) {
    const FcFontSet* set = FcConfigGetFonts(c, FcSetApplication);
    return set ? set->nfont : 0;
  };
  const int faces_before = collection.source_ ? faces(collection.source_->config()) : 0;
  std::vector<std::string> files = collection.files_;
  files.push_back(file);
  for (const std::string& f : files) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str()));
  if (faces(config) <= faces_before) {
    FcConfigDestroy(config);
    return Status::NotTrueTypeFont;
  }
  std::vector<CollectionFamily> families = families_of(FcConfigGetFonts(config, FcSetApplication));
  collection.files_ = std::move(files);
  collection.source_ = std::make_shared<const FontSource>(config, std::move(families));
  return Status::Ok;
}

Status private_add_memory_font(FontCollection& /*collection*/, std::span<const std::uint8_t> /*data*/) {
  return Status::NotImplemented;
}

Status get_font_collection_family_count(const FontCollection& collection, int& count) {
  count = static_cast<int>(families_in(collection).size());
  return Status::Ok;
}

Status get_font_collection_family_list(const FontCollection& collection, int wanted,
                                       std::vector<std::unique_ptr<FontFamily>>& families, int& found) {
  found = 0;
  if (wanted < 1) return Status::InvalidParameter;
  const auto& listed = families_in(collection);
  const std::size_t n = std::min(listed.size(), static_cast<std::size_t>(wanted));
  const std::shared_ptr<const FontSource> source = collection.is_private() ? collection.source() : nullptr;
  std::vector<std::unique_ptr<FontFamily>> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(FontFamilyFactory::make(listed[i].name, listed[i].name, listed[i].name, source));
  families = std::move(out);
  found = static_cast<int>(n);
  return Status::Ok;
}

Status create_font_from_dc(const gdi::Dc* /*dc*/, std::unique_ptr<Font>& /*out*/) { return Status::NotImplemented; }

Status create_font_from_logfont_a(const gdi::Dc* /*dc*/, std::span<const std::uint8_t> /*logfont*/,
                                  std::unique_ptr<Font>& /*out*/) {
  return Status::NotImplemented;
}

Status get_log_font_a(const Font& /*font*/, const Graphics* /*graphics*/, std::span<std::uint8_t> /*logfont*/) {
  return Status::NotImplemented;
}

std::string default_ui_family_name() {
  static const std::string name = [] {
    const Resolution r = resolve("Sans");
    return r.installed.empty() ? std::string("Sans") : r.installed;
  }();
  return name;
}

}  // namespace gdip
