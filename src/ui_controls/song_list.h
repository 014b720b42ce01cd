// The list of search results: fixed-height rows, each with a small icon, a bold title
// with a white glow and a grey subtitle, on a translucent background, with a hover
// colour, one selected row, the hovered title as tooltip, wheel and arrow-key
// navigation and a vertical ScrollBar of its own at the right edge, shown only while
// the rows overflow the list.
//
// Rows count from 1. The list owns its rows; every operation that takes or gives a row
// copies it whole (a copy shares the icon's bytes, see SongIcon). Every operation runs
// on the UI thread (a worker's call waits for it), so the play thread may read rows
// while a search fills the list.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/control_base.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

// The message the list sends itself to repaint one row (wParam: the 1-based row).
constexpr Msg SONG_LIST_REPAINT_ROW = 50100;

constexpr int SONG_LIST_ROW_HEIGHT = 60;
constexpr gdip::Argb SONG_LIST_BACKGROUND = 0x96FFFFFF;
constexpr gdip::Argb SONG_LIST_ROW_COLOUR = 0x00000000;
constexpr gdip::Argb SONG_LIST_HOVER_COLOUR = 0x4B000000;
constexpr gdip::Argb SONG_LIST_SELECTED_COLOUR = 0x96000000;
constexpr gdip::Argb SONG_LIST_TITLE_COLOUR = 0xFEFF5080;
constexpr gdip::Argb SONG_LIST_TITLE_GLOW = 0xFEFFFFFF;
constexpr gdip::Argb SONG_LIST_SUBTITLE_COLOUR = 0xFE808080;

// A row's icon: a picture file's bytes (any decodable format), held read-only and
// shared by every row and every copy made from the same icon, so a page of rows with
// one picture keeps its bytes once. Equal when the bytes are equal.
class SongIcon {
 public:
  SongIcon() = default;
  // Moves the bytes into a new shared buffer.
  SongIcon(std::vector<std::uint8_t> bytes)
      : bytes_(bytes.empty() ? nullptr : std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}
  SongIcon(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
      : bytes_(bytes && !bytes->empty() ? std::move(bytes) : nullptr) {}

  std::span<const std::uint8_t> bytes() const {
    return bytes_ ? std::span<const std::uint8_t>(*bytes_) : std::span<const std::uint8_t>();
  }
  bool empty() const { return !bytes_; }
  // Whether both hold the very same buffer.
  bool shares_buffer_with(const SongIcon& other) const { return bytes_ == other.bytes_; }
  friend bool operator==(const SongIcon& a, const SongIcon& b) {
    return a.bytes_ == b.bytes_ || std::ranges::equal(a.bytes(), b.bytes());
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// One row: texts are UTF-8.
struct SongListItem {
  std::string title;
  std::string subtitle;
  SongIcon icon;
  std::string media_url;
  std::string cover_url;
  bool operator==(const SongListItem&) const = default;
};

// The fields set_item_fields replaces; those left out stay.
struct SongListFields {
  std::optional<std::string> title{};
  std::optional<std::string> subtitle{};
  std::optional<SongIcon> icon{};
  std::optional<std::string> media_url{};
  std::optional<std::string> cover_url{};
};

// The options of SongList::create; what is left out takes the default shown.
struct SongListOptions {
  std::optional<int> row_height{};                  // SONG_LIST_ROW_HEIGHT; below 1 is refused
  std::optional<std::string> font_face{};           // g_default_font's family
  std::optional<float> font_size{};                 // g_default_font's size
  std::optional<gdip::Argb> text_colour{};          // 0xFE000000 (kept, rows use their own)
  std::optional<gdip::Argb> background_colour{};    // SONG_LIST_BACKGROUND
  std::optional<gdip::Argb> row_colour{};           // SONG_LIST_ROW_COLOUR
  std::optional<gdip::Argb> hover_row_colour{};     // SONG_LIST_HOVER_COLOUR
  std::optional<gdip::Argb> selected_row_colour{};  // SONG_LIST_SELECTED_COLOUR
  // 0-4: a draw_border style drawn in 0xFE000000; any other value a solid outline in
  // that ARGB colour. 0: none.
  std::optional<std::int64_t> border{};
  std::optional<bool> visible{};  // true
};

class SongList;
// Called with the list and a 1-based row.
using SongListHandler = std::function<void(SongList* list, int row)>;

class SongList : public ControlBase {
 public:
  SongList();
  ~SongList() override;

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;
  // The list's background colour, which every row shows around its icon and texts.
  std::optional<std::uint32_t> plain_pixel() const override;

  // Creates the list (focusable, type TYPE_SONG_LIST) with its hidden bar. The control,
  // or null when refused.
  ControlBase* create(ParentRef parent, int x, int y, int width, int height, const SongListOptions& options = {});

  // Adapts the bar to the rows, then paints the whole list (once created).
  void repaint();
  // Paints the whole list; the bar's scroll handler.
  void redraw(int position = 0);
  // Paints the whole list (row 0) or one row. UI thread.
  void paint(int row = 0);
  // Shows the bar with the overflow as its maximum while the rows overflow the list,
  // else hides it at position 0; with set_step_and_page an arrow tick scrolls a row and
  // a wheel notch half the list.
  void update_scroll_range(bool set_step_and_page = false);
  bool is_valid_index(int index) const;

  // Inserts a copy before the index (1 .. count + 1), or appends without one. The index,
  // the new count when appended, 0 (nothing inserted) for another index. An insertion
  // at or before the selected or hovered row moves them along with their songs.
  int insert_item(std::optional<int> index, const SongListItem& item, bool repaint = true);
  // False for a bad index. The selected and hovered rows keep their songs; a deleted
  // one is no longer selected or hovered.
  bool delete_item(int index, bool repaint = true);
  // Removes every row; nothing selected or hovered.
  void clear(bool repaint = true);
  int count() const;
  std::vector<SongListItem> items() const;
  // False for a bad index. With repaint the row is redrawn.
  bool set_item(int index, const SongListItem& item, bool repaint = true);
  // A copy of the row; none for a bad index.
  std::optional<SongListItem> item(int index) const;
  // Replaces the fields given. The row is redrawn only when repaint is given and true.
  bool set_item_fields(int index, const SongListFields& fields, std::optional<bool> repaint = {});
  // Copies the row's fields into the variables given (null: not wanted). False for a bad
  // index.
  bool item_fields(int index, std::string* title = nullptr, std::string* subtitle = nullptr,
                   std::string* media_url = nullptr, std::string* cover_url = nullptr,
                   std::vector<std::uint8_t>* icon = nullptr) const;
  // The row's field; the empty text for a bad index.
  std::string item_title(int index) const;
  std::string item_subtitle(int index) const;
  std::string item_media_url(int index) const;
  std::string item_cover_url(int index) const;

  int hovered_index() const;
  // Selects a valid row other than the selected one (0 cannot be set this way); with
  // repaint both rows are redrawn. The select handler is not called. Answers the row
  // selected.
  int selected_index(std::optional<int> row = {}, bool repaint = true);
  // A height of 1 or more different from the current one is stored; the bar and the
  // list follow. Answers the height.
  int row_height(std::optional<int> height = {});
  // Called when a press (left or right) selects another row.
  void set_select_handler(SongListHandler handler);
  // Called on a double click of a row (after the row is selected).
  void set_activate_handler(SongListHandler handler);

  ScrollBar& scroll_bar() { return scroll_bar_; }
  // The scroll offset in pixels: the bar's position (0 while it is hidden). UI thread.
  int scroll_offset() const;
  // The row under a client point; 0 for none. UI thread.
  int row_at(int client_y) const;
  // The row's rectangle in the list's own coordinates. UI thread.
  RectF row_rect(int row) const;

 private:
  // A row with its icon once decoded (shared with the rows carrying the same bytes) and
  // its face once drawn: icon and texts over the list's background and the row's colour,
  // as the list shows it, drawn again when the colour changes. A change of the row drops
  // the face.
  struct Row {
    SongListItem item;
    std::shared_ptr<const gdip::Bitmap> icon;
    bool icon_decoded = false;
    std::unique_ptr<gdip::Bitmap> face;
    gdip::Argb face_colour = 0;
    void set(SongListItem value);
    void drop_pictures() { face.reset(); }
  };
  void draw_row(gdip::Graphics& g, Row& row, const RectF& rect, int index);
  void paint_rows(gdip::Graphics& g);
  void paint_row(gdip::Graphics& g, int row);
  bool row_visible(const RectF& rect) const;
  void repaint_row(int row);
  // Moves the mark (the selected or the hovered row) to the row (0: none), repainting
  // the row it leaves and the row it takes.
  void move_mark(int& mark, int row);
  void create_bar();
  void on_resized();
  void on_mouse_move(Lparam l);
  void on_press(Wparam w, Lparam l);
  // A press on the row selects it (another row than the selected one: with the select
  // handler).
  void select_pressed(int row);
  void on_key(int key);
  void on_wheel(Wparam w, Lparam l);
  const gdip::Bitmap* icon_of(Row& row);
  // The row's icon scaled to size x size, kept for the rows sharing the icon.
  const gdip::Bitmap* scaled_icon_of(Row& row, int size);
  const gdip::Bitmap* face_of(Row& row, int index, gdip::Argb colour);
  // Drops the row pictures (all of them, or those far from the rows first .. last).
  void drop_pictures(int first = 0, int last = -1);
  // The rows first .. last shift by one from the row given on: an insertion (+1) or a
  // deletion (-1) there. Keeps the band of rows with faces around them.
  void rows_shifted(int at, int by);

  std::vector<Row> items_;
  ScrollBar scroll_bar_;
  int row_height_ = SONG_LIST_ROW_HEIGHT;
  gdip::Argb background_colour_ = SONG_LIST_BACKGROUND;
  gdip::Argb row_colour_ = SONG_LIST_ROW_COLOUR;
  gdip::Argb hover_row_colour_ = SONG_LIST_HOVER_COLOUR;
  gdip::Argb selected_row_colour_ = SONG_LIST_SELECTED_COLOUR;
  std::unique_ptr<gdip::Font> font_;
  // The fonts the rows are drawn in, made once.
  std::unique_ptr<gdip::Font> title_font_;
  std::unique_ptr<gdip::Font> subtitle_font_;
  StringFormatHolder string_format_;
  gdip::Argb text_colour_ = 0xFE000000;
  std::int64_t border_ = 0;
  int selected_index_ = 0;
  int hovered_index_ = 0;
  SongListHandler select_handler_;
  SongListHandler activate_handler_;
  // The last icon decoded, shared by the rows carrying the same bytes.
  SongIcon last_icon_bytes_;
  std::shared_ptr<const gdip::Bitmap> last_icon_;
  // The last icon scaled to the rows' icon size, and the icon it was scaled from.
  std::shared_ptr<const gdip::Bitmap> scaled_icon_source_;
  std::unique_ptr<gdip::Bitmap> scaled_icon_;
  int pictures_kept_ = 0;
  // Every row with a face lies in faces_first_ .. faces_last_ (none when first > last),
  // so dropping faces visits those rows only.
  int faces_first_ = 1;
  int faces_last_ = 0;
};

}  // namespace ui
