// Font families and fonts, on fontconfig and pango.
//
// A family is found by name through fontconfig, after the aliases the program ships
// (resources/fonts/zuvo-fonts.conf, compiled in and loaded once before the first
// lookup): "宋体", "新宋体", "微软雅黑", "Tahoma" and their Latin names stand for
// installed CJK faces. A name counts as found when fontconfig's best match for it is
// that family or one of the families the configuration binds firmly to the name
// (strong or same-binding aliases); fontconfig's catch-all fallback does not count, so
// an unknown name gives FontFamilyNotFound and the caller decides what stands in. The
// generic names ("sans-serif", "serif", "monospace", "sans", "mono") are found when
// any font is installed.
//
// A private font collection holds the font files added to it, and only those: its
// families are found in it alone, and text in them is drawn from those files.
//
// Names are UTF-8. Families and fonts are immutable values: any thread may use them.
#pragma once

#include "platform/gdip/types.h"

#include <pango/pango.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gdi {
class Dc;
}  // namespace gdi

namespace gdip {

class Graphics;
class FontCollection;
// The fonts of a private collection as text layout sees them (defined in font.cpp).
// Immutable once made: every family taken from the collection shares it.
class FontSource;

// FontStyle bits; Regular is none of them.
enum class FontStyle : int {
  Regular = 0,
  Bold = 1,
  Italic = 2,
  BoldItalic = 3,
  Underline = 4,
  Strikeout = 8,
};

constexpr FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool has_style(FontStyle style, FontStyle bit) {
  return (static_cast<int>(style) & static_cast<int>(bit)) != 0;
}

class FontFamily {
 public:
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;

  // The name the family answers to: the installed family's own spelling when the name
  // is one of its names, else the name as asked (an alias such as "宋体").
  const std::string& name() const { return name_; }
  // The installed family fontconfig chose for the name.
  const std::string& installed_name() const { return installed_name_; }
  // What pango is asked for; fontconfig applies the aliases to it again.
  const std::string& lookup_name() const { return lookup_name_; }
  // The private collection's fonts the family comes from; null for installed fonts.
  const std::shared_ptr<const FontSource>& source() const { return source_; }

  std::unique_ptr<FontFamily> clone() const;

 private:
  FontFamily(std::string name, std::string installed_name, std::string lookup_name,
             std::shared_ptr<const FontSource> source)
      : name_(std::move(name)),
        installed_name_(std::move(installed_name)),
        lookup_name_(std::move(lookup_name)),
        source_(std::move(source)) {}
  friend Status create_font_family_from_name(std::string_view, const FontCollection*, std::unique_ptr<FontFamily>&);
  friend struct FontFamilyFactory;

  std::string name_;
  std::string installed_name_;
  std::string lookup_name_;
  std::shared_ptr<const FontSource> source_;
};

// A set of font families: the installed fonts, or a private set of font files.
class FontCollection {
 public:
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;
  ~FontCollection();

  bool is_private() const { return private_; }
  // A collection of the same fonts (a private one shares its files' faces).
  std::unique_ptr<FontCollection> clone() const;
  // A private collection's fonts; null while no file has been added (and for the
  // installed collection).
  const std::shared_ptr<const FontSource>& source() const { return source_; }

 private:
  explicit FontCollection(bool is_private) : private_(is_private) {}
  friend struct FontCollectionFactory;
  friend Status private_add_font_file(FontCollection&, std::string_view);

  bool private_;
  std::vector<std::string> files_;
  std::shared_ptr<const FontSource> source_;
};

class Font {
 public:
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontFamily& family() const { return *family_; }
  float size() const { return size_; }  // the em size in unit()
  FontStyle style() const { return style_; }
  Unit unit() const { return unit_; }
  // The em size in device pixels (96 pixels an inch).
  float pixel_size() const { return pixel_size_; }
  // Family, weight, slant and absolute size for pango (underline and strikeout are
  // attributes of the text, not of the description).
  const PangoFontDescription* description() const { return description_.get(); }
  // Identifies the description: equal keys lay text out alike.
  const std::string& description_key() const { return key_; }

  std::unique_ptr<Font> clone() const;

  // The line height in pixels, found once per font (negative until then); any thread.
  double kept_line_height() const { return line_height_.load(std::memory_order_relaxed); }
  void keep_line_height(double pixels) const { line_height_.store(pixels, std::memory_order_relaxed); }

 private:
  struct DescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
  };
  Font(std::unique_ptr<FontFamily> family, float size, FontStyle style, Unit unit, float pixel_size);
  friend Status create_font(const FontFamily&, float, FontStyle, Unit, std::unique_ptr<Font>&);

  std::unique_ptr<FontFamily> family_;
  float size_;
  FontStyle style_;
  Unit unit_;
  float pixel_size_;
  std::unique_ptr<PangoFontDescription, DescriptionFree> description_;
  std::string key_;
  mutable std::atomic<double> line_height_{-1};
};

// Starts reading the system's font configuration on a thread of its own, so that it is
// ready, or nearly, when the first font is looked up. Optional: the first look-up waits
// for it, or starts it.
void start_loading_fonts();

// pango's font maps are per thread, so the faces one thread has loaded do not help
// another: a thread's first texts pay for loading theirs. While it lives, a FontWarmUp
// makes, on a thread of its own, the font map the thread that constructed it would make,
// with the faces and sizes the main window first asks for laid out once. That thread's
// first text takes the map as its own if it is ready then or within 15 ms; otherwise the
// warm-up stops and the thread makes its own map. The destructor asks the warm-up to
// stop after the face it is laying out, joins its thread and frees a map nobody took, so
// no exit handler can run under it. One at a time: while one lives, another does nothing.
class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread thread_;
};

// Families. collection null or the installed collection: the installed fonts; a private
// collection: only the families of its files (their names compared ignoring case). An
// empty name is an InvalidParameter, a name not found FontFamilyNotFound.
Status create_font_family_from_name(std::string_view name, const FontCollection* collection,
                                    std::unique_ptr<FontFamily>& out);
// The installed families fontconfig prefers for sans-serif, serif and monospace text.
Status get_generic_font_family_sans_serif(std::unique_ptr<FontFamily>& out);
Status get_generic_font_family_serif(std::unique_ptr<FontFamily>& out);
Status get_generic_font_family_monospace(std::unique_ptr<FontFamily>& out);
Status clone_font_family(const FontFamily& family, std::unique_ptr<FontFamily>& out);
// Releases the family and empties the variable.
Status delete_font_family(std::unique_ptr<FontFamily>& family);
// language (a LANGID) is accepted and ignored: names are given as fontconfig knows them.
Status get_family_name(const FontFamily& family, std::string& name, std::uint16_t language = 0);
// Regular, bold and italic are always available (missing faces are synthesised);
// underline and strikeout are drawn. InvalidParameter for bits beyond 15.
Status is_style_available(const FontFamily& family, FontStyle style, bool& available);
// Design metrics of the family's face for the style, in font design units.
Status get_em_height(const FontFamily& family, FontStyle style, std::uint16_t& em_height);
Status get_cell_ascent(const FontFamily& family, FontStyle style, std::uint16_t& ascent);
Status get_cell_descent(const FontFamily& family, FontStyle style, std::uint16_t& descent);
Status get_line_spacing(const FontFamily& family, FontStyle style, std::uint16_t& line_spacing);

// Fonts. em_size must be finite and > 0; unit is World (the graphics' pixels), Pixel,
// Point, Inch, Document or Millimeter (Display is refused, as a font unit it means
// nothing); style bits beyond 15 are refused. All InvalidParameter.
Status create_font(const FontFamily& family, float em_size, FontStyle style, Unit unit, std::unique_ptr<Font>& out);
Status clone_font(const Font& font, std::unique_ptr<Font>& out);
// Releases the font and empties the variable.
Status delete_font(std::unique_ptr<Font>& font);
Status get_family(const Font& font, std::unique_ptr<FontFamily>& out);
Status get_font_size(const Font& font, float& size);
Status get_font_style(const Font& font, FontStyle& style);
Status get_font_unit(const Font& font, Unit& unit);
// The height of one line of the font's text: in the graphics' pixels, or in the
// font's own unit when graphics is null. A measured single line of text in the font
// is this high.
Status get_font_height(const Font& font, const Graphics* graphics, float& height);
// The same at a resolution of dpi pixels an inch.
Status get_font_height_given_dpi(const Font& font, float dpi, float& height);

// Font collections. Each is a new object the caller owns (the installed one too).
Status new_installed_font_collection(std::unique_ptr<FontCollection>& out);
Status new_private_font_collection(std::unique_ptr<FontCollection>& out);
// Releases the collection and empties the variable. Families taken from it stay usable.
Status delete_private_font_collection(std::unique_ptr<FontCollection>& collection);
// Adds the faces of a font file to a private collection: InvalidParameter for the
// installed collection or an empty name, FileNotFound for a file that cannot be read,
// NotTrueTypeFont for a file that holds no face.
Status private_add_font_file(FontCollection& collection, std::string_view filename);
// Fonts are loaded from files only: NotImplemented.
Status private_add_memory_font(FontCollection& collection, std::span<const std::uint8_t> data);
// The families of the collection, each once, ordered by name.
Status get_font_collection_family_count(const FontCollection& collection, int& count);
// families is replaced by the first min(wanted, count) families, each an independent
// family object; found is their number. wanted < 1 is an InvalidParameter.
Status get_font_collection_family_list(const FontCollection& collection, int wanted,
                                       std::vector<std::unique_ptr<FontFamily>>& families, int& found);

// Fonts of device contexts and of LOGFONT records: device contexts here select no font
// and there are no GDI fonts or LOGFONT records, so these report NotImplemented.
Status create_font_from_dc(const gdi::Dc* dc, std::unique_ptr<Font>& out);
Status create_font_from_logfont_a(const gdi::Dc* dc, std::span<const std::uint8_t> logfont,
                                  std::unique_ptr<Font>& out);
Status get_log_font_a(const Font& font, const Graphics* graphics, std::span<std::uint8_t> logfont);

// The installed family fontconfig gives the default UI face ("Sans"): what text falls
// back to when no other family resolves. Never empty ("Sans" when fontconfig lists no
// font at all, so pango still draws something).
std::string default_ui_family_name();

// For the text functions: the calling thread's pango context (its own font map on the
// program's font configuration, or on a private collection's fonts when source is
// given; never the target's font options), for antialiased or one-bit text,
// left-to-right or right-to-left. Owned by the thread.
PangoContext* text_context(bool antialias, bool right_to_left, const std::shared_ptr<const FontSource>& source = {});

}  // namespace gdip
