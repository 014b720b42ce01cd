// Input contexts, the caret, and the input method's work turned into messages.
#include "platform/win/ime.h"

#include "platform/text/utf8.h"
#include "platform/win/core.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace win {

using namespace detail;

namespace {

struct Context {
  Hwnd owner;               // the window it was made for; it lives as long as that window
  std::string composition;  // the pre-edit
  int cursor = 0;           // in the pre-edit, in characters
  std::string result;       // the text finished last
  bool composing = false;   // between WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION

  // Empties the pre-edit, opening or closing the composition.
  void set_composing(bool open) {
    composing = open;
    composition.clear();
    cursor = 0;
  }
};

struct Caret {
  Hwnd hwnd;
  gdi::Rect rect;  // client coordinates of its window
};

struct State {
  std::unordered_map<std::intptr_t, Context> contexts;
  // The context associated with each window that was asked about; a window missing
  // here still has its own one, made when first needed.
  std::unordered_map<Hwnd, Himc> associated;
  std::intptr_t next_id = 0x1000;
  Caret caret;
};

State& state() {
  static State s;
  return s;
}

// Windows are never reused, so what belongs to a gone window can wait until the
// next context is made.
void forget_gone_windows(State& s) {
  std::erase_if(s.contexts, [](const auto& c) { return !find(c.second.owner); });
  std::erase_if(s.associated, [](const auto& a) { return !find(a.first); });
}

Context* context(Himc himc) {
  auto& contexts = state().contexts;
  auto it = contexts.find(himc.id);
  if (it == contexts.end() || !find(it->second.owner)) return nullptr;
  return &it->second;
}

// The context associated with the window, its own one made on first use.
Himc associated(Hwnd hwnd) {
  State& s = state();
  if (!find(hwnd)) return {};
  if (auto it = s.associated.find(hwnd); it != s.associated.end()) return context(it->second) ? it->second : Himc{};
  forget_gone_windows(s);
  const Himc made{s.next_id++};
  s.contexts[made.id].owner = hwnd;
  s.associated[hwnd] = made;
  return made;
}

Wparam first_char(const std::string& text) { return text.empty() ? 0 : static_cast<Wparam>(text::decode_char(text, 0)); }

// Opens a composition on the window's context when none is open; the context that
// holds it, or 0 when the window takes no composed text (any more).
Himc begin_composition(Hwnd hwnd) {
  const Himc himc = associated(hwnd);
  Context* c = context(himc);
  if (!c) return {};
  if (c->composing) return himc;
  c->set_composing(true);
  send_message(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
  return associated(hwnd) == himc ? himc : Himc{};
}

void end_composition(Hwnd hwnd, Himc himc) {
  Context* c = context(himc);
  if (!c || !c->composing) return;
  c->set_composing(false);
  send_message(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace

Himc imm_get_context(Hwnd hwnd) {
  require_ui_thread("imm_get_context");
  return associated(hwnd);
}

bool imm_release_context(Hwnd hwnd, Himc) {
  require_ui_thread("imm_release_context");
  return find(hwnd) != nullptr;
}

Himc imm_associate_context(Hwnd hwnd, Himc himc) {
  require_ui_thread("imm_associate_context");
  const Himc previous = associated(hwnd);
  if (!find(hwnd) || (himc && !context(himc))) return {};
  if (previous == himc) return previous;
  // The window no longer hears of a composition it had open.
  if (Context* c = context(previous)) c->set_composing(false);
  state().associated[hwnd] = himc;
  if (bool(previous) != bool(himc)) core().backend->ime_enable(hwnd, bool(himc));
  return previous;
}

std::intptr_t imm_get_composition_string(Himc himc, std::uint32_t index, char* buffer, std::intptr_t size) {
  require_ui_thread("imm_get_composition_string");
  const Context* c = context(himc);
  if (!c) return IMM_ERROR_GENERAL;
  if (index == GCS_CURSORPOS) return c->cursor;
  if (index != GCS_COMPSTR && index != GCS_RESULTSTR) return IMM_ERROR_GENERAL;
  const std::string& text = index == GCS_COMPSTR ? c->composition : c->result;
  if (size == 0) return static_cast<std::intptr_t>(text.size());
  if (size < 0 || !buffer) return IMM_ERROR_GENERAL;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size));
  // A short buffer gets whole characters only.
  if (!text::is_char_boundary(text, n)) n = text::previous_char_boundary(text, n);
  std::memcpy(buffer, text.data(), n);
  return static_cast<std::intptr_t>(n);
}

std::string imm_composition_text(Himc himc, std::uint32_t index) {
  if (index != GCS_COMPSTR && index != GCS_RESULTSTR) return {};
  const std::intptr_t size = imm_get_composition_string(himc, index, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  const std::intptr_t got = imm_get_composition_string(himc, index, text.data(), size);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// ---- The caret ----------------------------------------------------------------------

bool create_caret(Hwnd hwnd, int width, int height) {
  require_ui_thread("create_caret");
  if (!find(hwnd)) return false;
  state().caret = {hwnd, {0, 0, std::max(width, 0), std::max(height, 0)}};
  return true;
}

bool set_caret_pos(int x, int y) {
  require_ui_thread("set_caret_pos");
  Caret& caret = state().caret;
  if (!find(caret.hwnd)) return false;
  caret.rect = {x, y, x + caret.rect.width(), y + caret.rect.height()};
  core().backend->ime_caret(caret.hwnd, caret.rect);
  return true;
}

Point get_caret_pos() {
  require_ui_thread("get_caret_pos");
  const Caret& caret = state().caret;
  return find(caret.hwnd) ? Point{caret.rect.left, caret.rect.top} : Point{};
}

Hwnd get_caret_window() {
  require_ui_thread("get_caret_window");
  const Caret& caret = state().caret;
  return find(caret.hwnd) ? caret.hwnd : Hwnd{};
}

bool destroy_caret() {
  require_ui_thread("destroy_caret");
  Caret& caret = state().caret;
  const bool had = find(caret.hwnd) != nullptr;
  caret = {};
  return had;
}

// ---- From the display ---------------------------------------------------------------

// Each report travels as a closure in the UI thread's queue, behind the keys that
// came before it, and sets the context's text only when its messages are delivered:
// two commits queued together each hand the window their own text.
namespace input {

void ime_preedit(Hwnd hwnd, const std::string& preedit, int cursor) {
  require_ui_thread("input::ime_preedit");
  post_task([hwnd, preedit = text::sanitize_utf8(preedit), cursor] {
    const Himc himc = associated(hwnd);
    const Context* c = context(himc);
    if (!c || (preedit.empty() && !c->composing)) return;
    if (!begin_composition(hwnd)) return;
    Context* open = context(himc);
    if (!open) return;
    open->composition = preedit;
    open->cursor = std::clamp(cursor, 0, static_cast<int>(text::char_count(preedit)));
    send_message(hwnd, WM_IME_COMPOSITION, first_char(preedit), GCS_COMPSTR | GCS_CURSORPOS);
    if (preedit.empty()) end_composition(hwnd, himc);
  });
}

void ime_commit(Hwnd hwnd, const std::string& finished) {
  require_ui_thread("input::ime_commit");
  if (finished.empty()) return;
  post_task([hwnd, finished = text::sanitize_utf8(finished)] {
    const Himc himc = begin_composition(hwnd);
    Context* c = context(himc);
    if (!c) return;
    c->result = finished;
    c->composition.clear();
    c->cursor = 0;
    send_message(hwnd, WM_IME_COMPOSITION, first_char(finished), GCS_RESULTSTR);
    end_composition(hwnd, himc);
  });
}

}  // namespace input
}  // namespace win
