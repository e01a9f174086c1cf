/*
 * Splits marked-up text into runs of one style each. Parse walks the text, gives the body of each
 * tag to ApplyTag, and cuts a run whenever a tag is accepted, so that earlier text keeps the style
 * it was written in. The styles in force live in a State made afresh for each Parse. Each kind of
 * tag is tracked apart, so a closing tag undoes the latest opening of its own kind and tags need
 * not nest.
 */
#include "engine/ui/RichText.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Spaces are cut both outside and inside the quotes. Only a matching pair is removed; a lone quote
// stays and makes the later number or colour parse fail.
std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return Trim(s);
}

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The whole string must be a finite number: "12x", "inf" and an empty string are refused.
std::optional<float> Number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // strtof needs a terminated string, which a view does not promise.
  std::string copy(s);
  char* end = nullptr;
  float v = std::strtof(copy.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

enum class Unit { Pixels, Em, Percent };
struct Measure {
  float value = 0;
  Unit unit = Unit::Pixels;
  bool relative = false;  // written with a + or - sign
};

// The sign stays in the string, so it counts in the value as well as in the flag: "+4" gives 4 and
// relative, "-4" gives -4 and relative, "150%" gives 150 in Percent.
std::optional<Measure> ParseMeasure(std::string_view v) {
  v = Unquote(v);
  Measure m;
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) m.relative = true;
  std::string lower = Lower(v);
  // This views into the lower-case copy, which must live as long as the view is used.
  std::string_view s = lower;
  if (s.ends_with("em")) {
    m.unit = Unit::Em;
    s.remove_suffix(2);
  } else if (s.ends_with("px")) {
    s.remove_suffix(2);
  } else if (s.ends_with("%")) {
    m.unit = Unit::Percent;
    s.remove_suffix(1);
  }
  auto n = Number(Trim(s));
  if (!n) return std::nullopt;
  m.value = *n;
  return m;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The last element of each list is the value in force, and an empty list means the default. The
// flags are counters so that "<b><b>x</b>y" still shows y in bold.
struct State {
  std::vector<Color> colors;
  std::vector<float> sizes;
  std::vector<float> mspaces;
  int bold = 0, italic = 0, underline = 0, strike = 0;
};

void Pop(std::vector<float>& v) {
  if (!v.empty()) v.pop_back();
}

// Applies one tag's body (between < and >) to the state. False when the tag
// is not one of ours or its value is bad: it then stays in the text.
bool ApplyTag(std::string_view body, State& st, float base, std::string& pending) {
  body = Trim(body);
  bool closing = !body.empty() && body.front() == '/';
  if (closing) body.remove_prefix(1);
  size_t eq = body.find('=');
  // The name ends at the first '=' or space, whichever comes first; with neither, the whole body
  // is the name. So "size = 20" is read as size, and "b x" counts as b.
  std::string name = Lower(Trim(body.substr(0, std::min(eq, body.find(' ')))));
  std::string_view value;
  bool hasValue = eq != std::string_view::npos;
  if (hasValue) {
    value = body.substr(eq + 1);
    // "<mspace=mspace=5>": the last value counts.
    if (auto last = value.rfind('='); last != std::string_view::npos) value = value.substr(last + 1);
  }
  // The size in force before this tag; a signed size and a relative mspace build on it.
  float current = st.sizes.empty() ? base : st.sizes.back();

  if (closing) {
    // A closing tag with a value, such as </size=3>, is refused and stays in the text.
    if (hasValue) return false;
    if (name == "color") {
      if (!st.colors.empty()) st.colors.pop_back();
    } else if (name == "size") {
      Pop(st.sizes);
    } else if (name == "mspace") {
      Pop(st.mspaces);
    } else if (name == "b") {
      // Stopping at zero keeps a stray closing tag from cancelling the next opening one.
      st.bold = std::max(0, st.bold - 1);
    } else if (name == "i") {
      st.italic = std::max(0, st.italic - 1);
    } else if (name == "u") {
      st.underline = std::max(0, st.underline - 1);
    } else if (name == "s") {
      st.strike = std::max(0, st.strike - 1);
    } else {
      return false;
    }
    return true;
  }

  if (name == "color") {
    auto c = hasValue ? RichText::ParseColor(value) : std::nullopt;
    if (!c) return false;
    st.colors.push_back(*c);
  } else if (name == "size") {
    auto m = hasValue ? ParseMeasure(value) : std::nullopt;
    if (!m) return false;
    float size = m->value;
    // Em and percent refer to the base size, even inside another size tag; only a signed plain
    // number builds on the current size. With base 40, <size=50%> gives 20 and <size=+6> inside it
    // gives 26. A result below zero becomes 0.
    if (m->unit == Unit::Em) size = base * m->value;
    else if (m->unit == Unit::Percent) size = base * m->value / 100.0f;
    else if (m->relative) size = current + m->value;
    st.sizes.push_back(std::max(0.0f, size));
  } else if (name == "mspace") {
    auto m = hasValue ? ParseMeasure(value) : std::nullopt;
    if (!m) return false;
    float advance = m->value;
    // Unlike size, em and percent here refer to the current size: 0.5em inside size 20 advances
    // 10. A sign is just part of the number and adds nothing to an earlier advance.
    if (m->unit == Unit::Em) advance = current * m->value;
    else if (m->unit == Unit::Percent) advance = current * m->value / 100.0f;
    st.mspaces.push_back(advance);
  } else if (hasValue) {
    // The tags below take no value, so <b=1> stays in the text.
    return false;
  } else if (name == "b") {
    ++st.bold;
  } else if (name == "i") {
    ++st.italic;
  } else if (name == "u") {
    ++st.underline;
  } else if (name == "s") {
    ++st.strike;
  } else if (name == "br") {
    // Handed back apart from the state, so that Parse can place the newline after the text it has
    // yet to flush.
    pending += '\n';
  } else {
    return false;
  }
  return true;
}

bool SameStyle(const RichTextRun& a, const RichTextRun& b) {
  return a.color == b.color && a.fontSize == b.fontSize && a.mspace == b.mspace && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.strikethrough == b.strikethrough;
}

}  // namespace

// Accepts a quoted or bare value in either letter case. Without alpha digits the colour is opaque.
std::optional<Color> RichText::ParseColor(std::string_view raw) {
  std::string v = Lower(Unquote(raw));
  if (!v.empty() && v.front() == '#') {
    std::string_view hex = std::string_view(v).substr(1);
    // Checking every digit first means the helpers below never work with HexDigit's -1; the switch
    // on length keeps their indexes in range.
    for (char c : hex) {
      if (HexDigit(c) < 0) return std::nullopt;
    }
    auto byte = [&](size_t i) { return static_cast<float>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    // Times 17 repeats the digit: 8 becomes 136, the same as the byte 88 in hex, and f becomes
    // 255.
    auto nibble = [&](size_t i) { return static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f; };
    switch (hex.size()) {
      case 3: return Color{nibble(0), nibble(1), nibble(2), 1};
      case 4: return Color{nibble(0), nibble(1), nibble(2), nibble(3)};
      case 6: return Color{byte(0), byte(2), byte(4), 1};
      case 8: return Color{byte(0), byte(2), byte(4), byte(6)};
      default: return std::nullopt;
    }
  }
  static const std::pair<const char*, Color> names[] = {
      {"black", {0, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}},
      {"orange", {1, 128.0f / 255.0f, 0, 1}},
      {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"clear", {0, 0, 0, 0}},
  };
  for (const auto& [n, c] : names) {
    if (v == n) return c;
  }
  return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view raw, float baseFontSize) {
  std::vector<RichTextRun> runs;
  State st;
  std::string pending;
  // Uses the state as it stands at the call, so st must hold the style of the pending text.
  // Neighbours of equal style are joined: "a<b></b>b" gives the single run "ab".
  auto flush = [&] {
    if (pending.empty()) return;
    RichTextRun r;
    if (!st.colors.empty()) r.color = st.colors.back();
    r.fontSize = st.sizes.empty() ? baseFontSize : st.sizes.back();
    if (!st.mspaces.empty()) r.mspace = st.mspaces.back();
    r.bold = st.bold > 0;
    r.italic = st.italic > 0;
    r.underline = st.underline > 0;
    r.strikethrough = st.strike > 0;
    if (!runs.empty() && SameStyle(runs.back(), r)) {
      runs.back().text += pending;
    } else {
      r.text = std::move(pending);
      runs.push_back(std::move(r));
    }
    // A moved-from string has no promised content, so it is emptied explicitly.
    pending.clear();
  };

  size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] != '<') {
      pending += raw[i++];
      continue;
    }
    size_t close = raw.find('>', i + 1);
    size_t nextOpen = raw.find('<', i + 1);
    // With no '>' before the next '<', this one is plain text. Only that character is consumed, so
    // in "a < b <i>c" the real tag is still found.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      pending += raw[i++];
      continue;
    }
    std::string_view body = raw.substr(i + 1, close - i - 1);
    // Text before the tag keeps the style it was written in.
    State before = st;
    std::string br;
    if (ApplyTag(body, st, baseFontSize, br)) {
      // ApplyTag has already changed st, so the old style is put back for the flush and the new
      // one set afterwards.
      State after = st;
      st = before;
      flush();
      st = after;
      pending += br;
    } else {
      // ApplyTag refuses a tag before touching the state, so nothing has to be restored here.
      pending += raw.substr(i, close - i + 1);
    }
    i = close + 1;
  }
  flush();
  return runs;
}

// The base size affects only the runs' style, so 0 will do. A <br> appears as a newline.
std::string RichText::VisibleText(std::string_view raw) {
  std::string out;
  for (const auto& r : Parse(raw, 0)) out += r.text;
  return out;
}

}  // namespace engine
