#include "platform/forms/description.h"

#include <nlohmann/json.hpp>

#include <set>

namespace forms {

const ComponentDescription* FormDescription::find(std::string_view component) const {
  for (const ComponentDescription& c : components)
    if (c.name == component) return &c;
  return nullptr;
}

namespace {

using nlohmann::json;

struct Broken {
  std::string what;
};

const json& member(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw Broken{std::string("\"") + key + "\" is missing"};
  return *it;
}

std::string text_of(const json& object, const char* key, bool required) {
  if (!required && !object.contains(key)) return {};
  const json& value = member(object, key);
  if (!value.is_string()) throw Broken{std::string("\"") + key + "\" is not a text"};
  return value.get<std::string>();
}

int number_of(const json& value, const std::string& what) {
  if (!value.is_number_integer()) throw Broken{what + " is not a whole number"};
  const auto n = value.get<std::int64_t>();
  if (n < -100000 || n > 100000) throw Broken{what + " is out of range"};
  return static_cast<int>(n);
}

bool flag_of(const json& object, const char* key, bool fallback) {
  if (!object.contains(key)) return fallback;
  const json& value = object.at(key);
  if (!value.is_boolean()) throw Broken{std::string("\"") + key + "\" is not true or false"};
  return value.get<bool>();
}

ComponentKind kind_of(const std::string& kind) {
  static const std::pair<const char*, ComponentKind> KINDS[] = {
      {"timer", ComponentKind::timer},         {"label", ComponentKind::label},
      {"edit", ComponentKind::edit},           {"combo_box", ComponentKind::combo_box},
      {"button", ComponentKind::button},       {"file_dialog", ComponentKind::file_dialog}};
  for (const auto& [name, value] : KINDS)
    if (kind == name) return value;
  throw Broken{"unknown kind \"" + kind + "\""};
}

bool has_place(ComponentKind kind) { return kind != ComponentKind::timer && kind != ComponentKind::file_dialog; }

ComponentDescription component_of(const json& object) {
  if (!object.is_object()) throw Broken{"a component is not an object"};
  ComponentDescription c;
  c.name = text_of(object, "name", true);
  if (c.name.empty()) throw Broken{"a component has an empty name"};
  try {
    c.kind = kind_of(text_of(object, "kind", true));
    if (has_place(c.kind)) {
      const json& rect = member(object, "rect");
      if (!rect.is_array() || rect.size() != 4) throw Broken{"\"rect\" is not [left, top, width, height]"};
      const int left = number_of(rect[0], "its left"), top = number_of(rect[1], "its top");
      const int width = number_of(rect[2], "its width"), height = number_of(rect[3], "its height");
      if (width < 0 || height < 0) throw Broken{"its size is negative"};
      c.rect = {left, top, left + width, top + height};
    }
    c.text = text_of(object, "text", false);
    c.font = text_of(object, "font", false);
    c.transparent = flag_of(object, "transparent", false);
    if (object.contains("interval")) {
      c.interval = number_of(object.at("interval"), "\"interval\"");
      if (c.interval < 0) throw Broken{"\"interval\" is negative"};
    }
    if (object.contains("items")) {
      const json& items = object.at("items");
      if (!items.is_array()) throw Broken{"\"items\" is not a list"};
      for (const json& item : items) {
        if (!item.is_string()) throw Broken{"an item is not a text"};
        c.items.push_back(item.get<std::string>());
      }
    }
  } catch (const Broken& broken) {
    throw Broken{"component \"" + c.name + "\": " + broken.what};
  }
  return c;
}

}  // namespace

std::optional<FormDescription> parse_description(std::string_view text, std::string& error) {
  const json document = json::parse(text.begin(), text.end(), nullptr, false);
  if (document.is_discarded()) {
    error = "not well-formed JSON";
    return std::nullopt;
  }
  try {
    if (!document.is_object()) throw Broken{"not a JSON object"};
    FormDescription d;
    d.name = text_of(document, "name", true);
    if (d.name.empty()) throw Broken{"\"name\" is empty"};
    try {
      d.caption = text_of(document, "caption", false);
      d.left = number_of(member(document, "left"), "\"left\"");
      d.top = number_of(member(document, "top"), "\"top\"");
      d.width = number_of(member(document, "width"), "\"width\"");
      d.height = number_of(member(document, "height"), "\"height\"");
      if (d.width <= 0 || d.height <= 0) throw Broken{"its size is not positive"};
      d.visible = flag_of(document, "visible", true);
      d.framed = flag_of(document, "framed", false);
      if (document.contains("components")) {
        const json& components = document.at("components");
        if (!components.is_array()) throw Broken{"\"components\" is not a list"};
        std::set<std::string> names;
        for (const json& c : components) {
          d.components.push_back(component_of(c));
          if (!names.insert(d.components.back().name).second)
            throw Broken{"component \"" + d.components.back().name + "\" is given twice"};
        }
      }
    } catch (const Broken& broken) {
      throw Broken{d.name + ": " + broken.what};
    }
    return d;
  } catch (const Broken& broken) {
    error = broken.what;
    return std::nullopt;
  }
}

}  // namespace forms
