#include "ui_controls/song_list.h"

#include "ui_controls/control_operations.h"
#include "ui_core/environment.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

constexpr int WHEEL_DELTA = 120;
constexpr const char* TITLE_FACE = "微软雅黑";
constexpr float TITLE_SIZE = 15;
constexpr const char* SUBTITLE_FACE = "新宋体";
constexpr float SUBTITLE_SIZE = 12;

}  // namespace

void SongList::Row::set(SongListItem value) {
  if (value.icon != item.icon) {
    icon.reset();
    icon_decoded = false;
  }
  drop_pictures();
  item = std::move(value);
}

SongList::SongList() = default;

SongList::~SongList() { destroy(); }

ControlBase* SongList::create(ParentRef parent, int x, int y, int width, int height, const SongListOptions& options) {
  return on_ui_thread([&] {
    const int height_given = options.row_height.value_or(SONG_LIST_ROW_HEIGHT);
    row_height_ = height_given >= 1 ? height_given : SONG_LIST_ROW_HEIGHT;
    background_colour_ = options.background_colour.value_or(SONG_LIST_BACKGROUND);
    const std::string face = options.font_face.value_or(font_family_name(g_default_font.get()));
    const float size = options.font_size.value_or(g_default_font ? std::trunc(g_default_font->size()) : 12.0f);
    font_ = create_font_with_fallback(face, size, 0);
    title_font_ = create_font_with_fallback(TITLE_FACE, TITLE_SIZE, 1);
    subtitle_font_ = create_font_with_fallback(SUBTITLE_FACE, SUBTITLE_SIZE, 0);
    text_colour_ = options.text_colour.value_or(0xFE000000);
    border_ = options.border.value_or(0);
    selected_index_ = hovered_index_ = 0;
    row_colour_ = options.row_colour.value_or(SONG_LIST_ROW_COLOUR);
    hover_row_colour_ = options.hover_row_colour.value_or(SONG_LIST_HOVER_COLOUR);
    selected_row_colour_ = options.selected_row_colour.value_or(SONG_LIST_SELECTED_COLOUR);
    return ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, TYPE_SONG_LIST,
                               options.visible.value_or(true), true);
  });
}

void SongList::create_bar() {
  const RectF r = current_rect();
  ScrollBarOptions bar;
  bar.position = 0;
  bar.page = row_height_ / 2;
  bar.orientation = SCROLL_BAR_VERTICAL;
  bar.thumb_only = true;
  bar.visible = false;
  scroll_bar_.create(this, int(r.x + r.width - SCROLL_BAR_THICKNESS - 1), int(r.y + 1), SCROLL_BAR_THICKNESS,
                     int(r.height - 2), bar);
  scroll_bar_.set_scroll_handler([this](ControlBase*, int position) { redraw(position); });
  // The wheel over the bar scrolls the list.
  scroll_bar_.bind_event(win::WM_MOUSEWHEEL, [this](const ControlEvent& e) {
    if (e.message == win::WM_MOUSEWHEEL) send_control_message(this, win::WM_MOUSEWHEEL, e.w, e.l);
  });
}

// ---- Rows ---------------------------------------------------------------------------

bool SongList::is_valid_index(int index) const {
  return on_ui_thread([&] { return index >= 1 && index <= int(items_.size()); });
}

int SongList::count() const {
  return on_ui_thread([&] { return int(items_.size()); });
}

int SongList::insert_item(std::optional<int> index, const SongListItem& item, bool repaint_after) {
  return on_ui_thread([&] {
    const int n = int(items_.size());
    if (index && (*index < 1 || *index > n + 1)) return 0;
    const int at = index.value_or(n + 1);
    Row row;
    row.set(item);
    items_.insert(items_.begin() + (at - 1), std::move(row));
    rows_shifted(at, 1);
    // The selected and hovered rows keep their songs.
    if (selected_index_ >= at) ++selected_index_;
    if (hovered_index_ >= at) ++hovered_index_;
    if (repaint_after) repaint();
    return index ? at : int(items_.size());
  });
}

bool SongList::delete_item(int index, bool repaint_after) {
  return on_ui_thread([&] {
    if (!is_valid_index(index)) return false;
    items_.erase(items_.begin() + (index - 1));
    rows_shifted(index, -1);
    const auto follow = [index](int& row) {
      if (row == index)
        row = 0;
      else if (row > index)
        --row;
    };
    follow(selected_index_);
    follow(hovered_index_);
    if (repaint_after) repaint();
    return true;
  });
}

void SongList::clear(bool repaint_after) {
  on_ui_thread([&] {
    items_.clear();
    pictures_kept_ = 0;
    faces_first_ = 1, faces_last_ = 0;
    hovered_index_ = selected_index_ = 0;
    // Back to the top at once, so rows added before the next repaint show from row 1.
    if (scroll_bar_.handle()) scroll_bar_.position(0);
    if (repaint_after) repaint();
  });
}

std::vector<SongListItem> SongList::items() const {
  return on_ui_thread([&] {
    std::vector<SongListItem> out;
    out.reserve(items_.size());
    for (const Row& r : items_) out.push_back(r.item);
    return out;
  });
}

bool SongList::set_item(int index, const SongListItem& item, bool repaint_after) {
  return on_ui_thread([&] {
    if (!is_valid_index(index)) return false;
    items_[std::size_t(index - 1)].set(item);
    if (repaint_after) {
      update_scroll_range();
      repaint_row(index);
    }
    return true;
  });
}

std::optional<SongListItem> SongList::item(int index) const {
  return on_ui_thread([&]() -> std::optional<SongListItem> {
    if (!is_valid_index(index)) return std::nullopt;
    return items_[std::size_t(index - 1)].item;
  });
}

bool SongList::set_item_fields(int index, const SongListFields& fields, std::optional<bool> repaint_after) {
  return on_ui_thread([&] {
    if (!is_valid_index(index)) return false;
    Row& row = items_[std::size_t(index - 1)];
    SongListItem changed = row.item;
    if (fields.title) changed.title = *fields.title;
    if (fields.subtitle) changed.subtitle = *fields.subtitle;
    if (fields.icon) changed.icon = *fields.icon;
    if (fields.media_url) changed.media_url = *fields.media_url;
    if (fields.cover_url) changed.cover_url = *fields.cover_url;
    row.set(std::move(changed));
    if (repaint_after.value_or(false)) {
      update_scroll_range();
      repaint_row(index);
    }
    return true;
  });
}

bool SongList::item_fields(int index, std::string* title, std::string* subtitle, std::string* media_url,
                           std::string* cover_url, std::vector<std::uint8_t>* icon) const {
  return on_ui_thread([&] {
    if (!is_valid_index(index)) return false;
    const SongListItem& it = items_[std::size_t(index - 1)].item;
    if (title) *title = it.title;
    if (subtitle) *subtitle = it.subtitle;
    if (media_url) *media_url = it.media_url;
    if (cover_url) *cover_url = it.cover_url;
    if (icon) icon->assign(it.icon.bytes().begin(), it.icon.bytes().end());
    return true;
  });
}

std::string SongList::item_title(int index) const {
  std::string text;
  item_fields(index, &text);
  return text;
}

std::string SongList::item_subtitle(int index) const {
  std::string text;
  item_fields(index, nullptr, &text);
  return text;
}

std::string SongList::item_media_url(int index) const {
  std::string text;
  item_fields(index, nullptr, nullptr, &text);
  return text;
}

std::string SongList::item_cover_url(int index) const {
  std::string text;
  item_fields(index, nullptr, nullptr, nullptr, &text);
  return text;
}

int SongList::hovered_index() const {
  return on_ui_thread([&] { return hovered_index_; });
}

int SongList::selected_index(std::optional<int> row, bool repaint_after) {
  return on_ui_thread([&] {
    if (row && is_valid_index(*row) && *row != selected_index_) {
      if (repaint_after)
        move_mark(selected_index_, *row);
      else
        selected_index_ = *row;
    }
    return selected_index_;
  });
}

int SongList::row_height(std::optional<int> height) {
  return on_ui_thread([&] {
    if (height && *height >= 1 && *height != row_height_) {
      row_height_ = *height;
      drop_pictures();
      update_scroll_range(true);
      send_message(win::WM_PAINT, 0, 0);
    }
    return row_height_;
  });
}

void SongList::set_select_handler(SongListHandler handler) {
  on_ui_thread([&] { select_handler_ = std::move(handler); });
}

void SongList::set_activate_handler(SongListHandler handler) {
  on_ui_thread([&] { activate_handler_ = std::move(handler); });
}

// ---- Scrolling and geometry ---------------------------------------------------------

void SongList::update_scroll_range(bool set_step_and_page) {
  on_ui_thread([&] {
    if (!scroll_bar_.handle()) return;
    const int height = int(current_rect().height);
    // Hundreds of millions of rows would overflow an int: the bar then stops there.
    scroll_bar_.fit_overflow(int(std::min(double(items_.size()) * row_height_ - height, double(INT_MAX))));
    if (set_step_and_page) {
      scroll_bar_.step(row_height_);
      scroll_bar_.page(height / 2);
    }
  });
}

// The bar is at position 0 whenever it is hidden.
int SongList::scroll_offset() const { return scroll_bar_.current_position(); }

int SongList::row_at(int client_y) const {
  const int y = client_y - int(current_rect().y) + scroll_offset();
  const int row = y / row_height_ + 1;
  return y >= 0 && is_valid_index(row) ? row : 0;
}

RectF SongList::row_rect(int row) const {
  return {0, float(double(row - 1) * row_height_ - scroll_offset()), current_rect().width, float(row_height_)};
}

bool SongList::row_visible(const RectF& r) const {
  return !(r.y + row_height_ < 0) && !(r.y - current_rect().height > RECT_TOLERANCE);
}

void SongList::repaint() {
  on_ui_thread([&] {
    if (!handle()) return;
    update_scroll_range();
    send_message(win::WM_PAINT, 0, 0);
  });
}

void SongList::redraw(int) { send_message(win::WM_PAINT, 0, 0); }

void SongList::repaint_row(int row) { send_message(SONG_LIST_REPAINT_ROW, Wparam(row), 0); }

// ---- Messages -----------------------------------------------------------------------

Lresult SongList::handle_message(Msg message, Wparam w, Lparam l) {
  switch (message) {
    case win::WM_CREATE:
      create_bar();
      string_format_.create(gdip::StringFormatFlags::NoWrap, 0, true);
      string_format_.trimming(gdip::StringTrimming::EllipsisCharacter);
      update_scroll_range(true);
      break;
    case win::WM_DESTROY:
      items_.clear();
      pictures_kept_ = 0;
      faces_first_ = 1, faces_last_ = 0;
      selected_index_ = hovered_index_ = 0;
      last_icon_.reset();
      last_icon_bytes_ = {};
      scaled_icon_source_.reset();
      scaled_icon_.reset();
      string_format_.delete_format();
      break;
    case win::WM_PAINT:
      paint(0);
      break;
    case SONG_LIST_REPAINT_ROW:
      paint(int(w));
      break;
    case UIM_RESIZED:
      on_resized();
      break;
    case UIM_MOUSE_LEAVE:
      if (hovered_index_) {
        tooltip(std::string());
        move_mark(hovered_index_, 0);
      }
      break;
    case win::WM_MOUSEWHEEL:
      on_wheel(w, l);
      break;
    case win::WM_KEYDOWN:
      on_key(int(w));
      break;
    case win::WM_MOUSEMOVE:
      on_mouse_move(l);
      break;
    case win::WM_LBUTTONDOWN:
      on_press(w, l);
      break;
    case win::WM_RBUTTONDOWN:
      // As in a list box, a right press selects the row under it, so that a context menu
      // acts on that row. Below the last row the selection stays.
      if (const int row = row_at(high_word(l))) select_pressed(row);
      break;
    default:
      break;
  }
  return -1;
}

void SongList::on_resized() {
  if (!scroll_bar_.handle()) return;
  const RectF r = current_rect();
  drop_pictures();  // drawn for the old width
  scroll_bar_.disable_redraw();
  if (std::fabs(scroll_bar_.current_rect().height - (r.height - 2)) > RECT_TOLERANCE) update_scroll_range(true);
  scroll_bar_.move(int(r.x + r.width - SCROLL_BAR_THICKNESS - 1), int(r.y + 1), SCROLL_BAR_THICKNESS,
                   int(r.height - 2));
  scroll_bar_.enable_redraw();
}

void SongList::move_mark(int& mark, int row) {
  if (row == mark) return;
  const int old = mark;
  mark = row;
  if (old) repaint_row(old);
  if (row) repaint_row(row);
}

void SongList::on_mouse_move(Lparam l) {
  const int row = row_at(high_word(l));
  if (row == hovered_index_) return;
  move_mark(hovered_index_, row);
  // Below the last row no title is shown, as off the list.
  tooltip(row ? items_[std::size_t(row - 1)].item.title : std::string(), true);
}

void SongList::on_press(Wparam w, Lparam l) {
  const int row = row_at(high_word(l));
  if (row == 0) {
    move_mark(selected_index_, 0);
    return;
  }
  select_pressed(row);
  // The select handler may have changed the rows or ended the list: the activate
  // handler gets the row selected now, if any.
  if (w == DOUBLE_CLICK_MARKER && is_live_control(this) && is_valid_index(selected_index_))
    call_handler(activate_handler_, this, selected_index_);
}

void SongList::select_pressed(int row) {
  if (row == selected_index_) return;
  move_mark(selected_index_, row);
  call_handler(select_handler_, this, row);
}

void SongList::on_key(int key) {
  if (!selected_index_ || (key != win::VK_UP && key != win::VK_DOWN)) return;
  const int wanted = selected_index_ + (key == win::VK_UP ? -1 : 1);
  const int row = std::clamp(wanted, 1, std::max(1, int(items_.size())));
  if (row != selected_index_) selected_index(row);
}

void SongList::on_wheel(Wparam w, Lparam l) {
  if (!scroll_bar_.visible()) return;
  const int old = scroll_bar_.position();
  const double delta = double(high_word(Lparam(w))) / WHEEL_DELTA;
  int position = int(old - delta * scroll_bar_.page());
  position = std::clamp(position, scroll_bar_.minimum(), std::max(scroll_bar_.minimum(), scroll_bar_.maximum()));
  // The hover follows the rows that moved under the pointer. When the list scrolls the
  // new hovered row is drawn by the list's paint; the move after it then finds it set.
  const win::Point client = win::screen_to_client(window(), {low_word(l), high_word(l)});
  if (position != old) {
    // The bar is drawn, and shown with the list's own paint below.
    scroll_bar_.disable_redraw();
    scroll_bar_.position(position);
    scroll_bar_.enable_redraw();
    const int row = row_at(client.y);
    if (row != hovered_index_ && row != 0) tooltip(items_[std::size_t(row - 1)].item.title, true);
    hovered_index_ = row;
    send_message(win::WM_PAINT, 0, 0);
  }
  send_control_message(this, win::WM_MOUSEMOVE, Wparam(low_word(Lparam(w)) & 0xFFFF),
                       win::make_lparam(client.x, client.y));
}

}  // namespace ui
