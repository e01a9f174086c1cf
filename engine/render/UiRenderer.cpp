#include "engine/render/UiRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ArtBook.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Painter2D.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextPainter.h"
#include "engine/render/UiAudit.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from a point inside r at an angle (degrees, y up) leaves r.
Vector2 RayToEdge(const Rect& r, Vector2 from, float degrees) {
  float a = degrees * kPi / 180.0f;
  Vector2 d{std::cos(a), std::sin(a)};
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - from.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - from.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - from.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - from.y) / d.y);
  return from + d * std::max(t, 0.0f);
}

void DrawRadial(QuadBatch& batch, const Rect& r, const Image& img, Color color, unsigned tex) {
  // Texture coordinates follow the position (v runs down the picture).
  auto uv = [&](Vector2 p) { return Vector2((p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height); };
  float amount = img.fillAmount();
  Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  float start = 0, sweep = 360;
  int o = img.fillOrigin;
  if (img.fillMethod == FillMethod::Radial360) {
    const float starts[] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = starts[std::clamp(o, 0, 3)];
  } else if (img.fillMethod == FillMethod::Radial180) {
    sweep = 180;
    const Vector2 centres[] = {{centre.x, r.y}, {r.x, centre.y}, {centre.x, r.y + r.height}, {r.x + r.width, centre.y}};
    const float starts[] = {180, 90, 0, 270};
    centre = centres[std::clamp(o, 0, 3)];
    start = starts[std::clamp(o, 0, 3)];
  } else {
    sweep = 90;
    const Vector2 corners[] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const float starts[] = {90, 0, 270, 180};
    centre = corners[std::clamp(o, 0, 3)];
    start = starts[std::clamp(o, 0, 3)];
  }
  float dir = img.fillClockwise ? -1.0f : 1.0f;
  if (sweep < 360 && !img.fillClockwise) start += dir * -sweep;  // the far side, coming back
  float total = sweep * amount;
  int steps = std::max(1, static_cast<int>(std::ceil(total / 3.0f)));
  Vector2 prev = RayToEdge(r, centre, start);
  for (int i = 1; i <= steps; ++i) {
    Vector2 next = RayToEdge(r, centre, start + dir * total * static_cast<float>(i) / static_cast<float>(steps));
    batch.Triangle(centre, prev, next, color, tex, uv(centre), uv(prev), uv(next));
    prev = next;
  }
}

void DrawImage(QuadBatch& batch, Rect r, const Image& img, Color color, unsigned tex) {
  if (img.preserveAspect && !img.sprite.empty()) {
    if (auto size = SpriteTable::Size(img.sprite); size && size->x > 0 && size->y > 0) {
      float k = std::min(r.width / size->x, r.height / size->y);
      float w = size->x * k, h = size->y * k;
      r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
    }
  }
  if (r.width <= 0 || r.height <= 0) return;
  if (img.type != ImageType::Filled) {
    batch.Rect2D(r, color, tex);
    return;
  }
  float amount = img.fillAmount();
  if (amount <= 0) return;
  switch (img.fillMethod) {
    case FillMethod::Horizontal: {
      float w = r.width * amount;
      bool right = img.fillOrigin == 1;
      batch.Rect2D({right ? r.x + r.width - w : r.x, r.y, w, r.height}, color, tex,
                   right ? Vector4(1 - amount, 1, 1, 0) : Vector4(0, 1, amount, 0));
      break;
    }
    case FillMethod::Vertical: {
      float h = r.height * amount;
      bool top = img.fillOrigin == 1;
      batch.Rect2D({r.x, top ? r.y + r.height - h : r.y, r.width, h}, color, tex,
                   top ? Vector4(0, amount, 1, 0) : Vector4(0, 1, 1, 1 - amount));
      break;
    }
    default:
      DrawRadial(batch, r, img, color, tex);
      break;
  }
}

float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// What has been drawn so far this frame, for the texts: a box and whether
// it was a plain colour (a picture may be any colour).
struct Backdrop {
  Rect rect;
  Color color;
  bool plain;
};

// A text drawn straight on a plain box of nearly its own colour (white
// names on white result lines) cannot be read: it is drawn in dark ink or
// white instead, whichever stands out more. Only the drawing changes; the
// text keeps its colour.
Color ReadableColour(const Text& text, const Rect& screen, const std::vector<Backdrop>& drawn) {
  Color own = text.color;
  Vector2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (!it->rect.Contains(centre)) continue;
    if (!it->plain || Contrast(own, it->color) >= 2.5f) return own;
    const Color ink{0.13f, 0.12f, 0.22f, own.a}, white{1, 1, 1, own.a};
    return Contrast(ink, it->color) >= Contrast(white, it->color) ? ink : white;
  }
  return own;
}

// Rectangles stay upright on the canvas, but a turned parent carries its
// children round its pivot (the spinner's icons sit around the wheel and
// turn with it): how far this element's centre moves by the turns of it and
// its parents, innermost first.
Vector2 TurnedOffset(const RectTransform& rt, const Rect& screen) {
  Vector2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
  Vector2 moved = centre;
  for (const Transform* t = rt.transform(); t; t = t->parent()) {
    float z = ToEuler(t->localRotation()).z;
    if (std::abs(z) < 0.01f) continue;
    auto* a = t->gameObject()->GetComponent<RectTransform>();
    if (!a) break;
    Rect ar = a->ScreenRect();
    Vector2 pivot{ar.x + ar.width * a->pivot().x, ar.y + ar.height * a->pivot().y};
    float rad = z * kPi / 180, c = std::cos(rad), sn = std::sin(rad);
    Vector2 d = moved - pivot;
    moved = pivot + Vector2(d.x * c - d.y * sn, d.x * sn + d.y * c);
  }
  return moved - centre;
}

// A sprite with no picture file that the art book paints: the whole rect,
// or for a bar filled along one side the filled part of it.
bool DrawArtSprite(ArtBook& art, Painter2D& painter, Rect r, const Image& img, Color color) {
  if (r.width <= 0 || r.height <= 0) return true;
  if (img.type == ImageType::Filled) {
    float amount = img.fillAmount();
    if (img.fillMethod == FillMethod::Horizontal) {
      if (amount <= 0) return true;
      float w = r.width * amount;
      r = {img.fillOrigin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
    } else if (img.fillMethod == FillMethod::Vertical) {
      if (amount <= 0) return true;
      float h = r.height * amount;
      r = {r.x, img.fillOrigin == 1 ? r.y + r.height - h : r.y, r.width, h};
    } else if (amount < 0.999f) {
      return false;  // a radial fill keeps its plain sweep
    }
  }
  if (img.preserveAspect) {
    float side = std::min(r.width, r.height);
    r = {r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side};
  }
  return art.DrawSprite(img, r, color, painter);
}

// How far letters reach above and below their baseline, in ems.
constexpr float kInkAscent = 0.78f, kInkDescent = 0.24f;

void StartAudit(UiAudit& audit, const GameFrame& frame) {
  audit.items.clear();
  audit.covers.clear();
  audit.width = frame.width;
  audit.height = frame.height;
  // The 3-D view as it is before any canvas draws over it.
  platform::Image& img = audit.scene;
  img.width = frame.width;
  img.height = frame.height;
  std::vector<std::uint8_t> raw(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(frame.x, frame.y, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(img.height - 1 - y) * row, row,
                img.rgba.data() + static_cast<size_t>(y) * row);
}

void AuditGraphic(UiAudit& audit, const Graphic& g, const Rect& screen, Color c, int order) {
  if (screen.width <= 0 || screen.height <= 0) return;
  if (c.a >= 0.5f) audit.covers.push_back({screen, order});
  const GameObject* go = g.gameObject();
  auto* s = go->GetComponent<Selectable>();
  if (!s || s->graphic() != &g) return;
  UiAudit::Item item;
  item.object = go;
  item.name = UiAudit::PathOf(go);
  item.bounds = screen;
  item.order = order;
  audit.items.push_back(item);
}

void AuditText(UiAudit& audit, const Text& text, FontLibrary& fonts, Vector2 origin, float k, Color ink, float alpha,
               const std::vector<Backdrop>& drawn, int order) {
  std::string visible = text.VisibleText();
  if (visible.find_first_not_of(" \n\t") == std::string::npos || alpha < 0.5f) return;
  const RectTransform* rt = text.rectTransform();
  const Rect own = rt->rect();
  const FontMetrics& m = fonts.metrics();
  LaidText laid = TextLayout::Lay(text.Runs(text.DrawFontSize()), m, own, text.enableWordWrapping, text.alignment);
  if (laid.glyphs.empty()) return;
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const LaidGlyph& g : laid.glyphs) {
    if (g.c == U' ') continue;
    x0 = std::min(x0, g.x);
    x1 = std::max(x1, g.x + 2 * g.cellOffset + m.advance(g.c, g.bold, g.italic) * g.size);
    // The letters' ink, not the font's line box: a child-friendly font
    // spaces its lines generously, and that air may touch the next label.
    y1 = std::max(y1, g.baseline + std::min(m.ascent, kInkAscent) * g.size);
    y0 = std::min(y0, g.baseline - kInkDescent * g.size);
  }
  if (x1 < x0) return;
  UiAudit::Item item;
  item.object = text.gameObject();
  item.name = UiAudit::PathOf(item.object);
  item.text = true;
  item.visible = visible;
  item.bounds = {origin.x + x0 * k, origin.y + y0 * k, (x1 - x0) * k, (y1 - y0) * k};
  item.own = {origin.x + own.x * k, origin.y + own.y * k, own.width * k, own.height * k};
  item.ink = ink;
  // Behind the letters: the last box drawn under their middle, laid over
  // the 3-D view where it lets some through; else the view itself.
  Vector2 centre{item.bounds.x + item.bounds.width / 2, item.bounds.y + item.bounds.height / 2};
  Color behind = audit.SceneColour(item.bounds);
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (!it->rect.Contains(centre)) continue;
    const float a = std::clamp(it->color.a, 0.0f, 1.0f);
    behind = {it->color.r * a + behind.r * (1 - a), it->color.g * a + behind.g * (1 - a),
              it->color.b * a + behind.b * (1 - a), 1};
    break;
  }
  item.behind = behind;
  item.order = order;
  audit.items.push_back(item);
}

}  // namespace

void UiRenderer::Draw(const World& world, const GameFrame& frame, FontLibrary& fonts, QuadBatch& batch,
                      TextureCache& textures, Painter2D* painter, UiAudit* audit) {
  const int width = frame.width, height = frame.height;
  if (width <= 0 || height <= 0) return;
  if (audit) StartAudit(*audit, frame);
  int order = 0;
  ArtBook* art = ArtBook::current();
  if (painter) painter->Bind(&batch, &fonts);
  // Canvas pixels count from the frame's corner; the frame sits somewhere
  // in the window, so only the viewport and scissors know its offset.
  glViewport(frame.x, frame.y, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  batch.Begin(glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
  // Controls tint their graphic by state (pressed darker, disabled faded),
  // and a focused input field shows a blinking caret after its text.
  std::map<const Graphic*, Color> tints;
  std::map<const Text*, const InputField*> focusedTexts;
  for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
    if (!s->isActiveAndEnabled()) continue;
    if (s->transition == SelectableTransition::ColorTint)
      if (Graphic* target = s->graphic()) tints[target] = s->CurrentTint();
    if (auto* field = dynamic_cast<InputField*>(s); field && field->isFocused())
      if (Text* t = field->textComponent.get()) focusedTexts[t] = field;
  }
  bool caretOn = std::fmod(Time::realtimeSinceStartup(), 1.0f) < 0.53f;
  std::vector<Backdrop> drawn;
  bool scissor = false;
  Rect scissorRect;
  // A dimmer or a backdrop larger than the layout stops at the frame's edge.
  glEnable(GL_SCISSOR_TEST);
  glScissor(frame.x, frame.y, width, height);
  for (const UiDrawItem& item : UiDrawList::Build(world)) {
    if (!item.rootCanvas || item.rootCanvas->renderMode == RenderMode::WorldSpace) continue;
    Graphic* g = item.graphic;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    float alpha = item.alpha * g->alphaMultiplier;
    if (alpha <= 0) continue;
    float sf = item.rootCanvas->scaleFactor();
    Rect clip{item.clipRect.x * sf, item.clipRect.y * sf, item.clipRect.width * sf, item.clipRect.height * sf};
    if (item.clipped != scissor || (item.clipped && !(clip == scissorRect))) {
      batch.Flush();
      scissor = item.clipped;
      scissorRect = clip;
      if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
        int x1 = static_cast<int>(std::ceil(clip.x + clip.width)),
            y1 = static_cast<int>(std::ceil(clip.y + clip.height));
        glScissor(frame.x + x0, frame.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
      } else {
        glScissor(frame.x, frame.y, width, height);
      }
    }
    Rect screen = rt->ScreenRect();
    Vector2 turned = TurnedOffset(*rt, screen);
    screen.x += turned.x;
    screen.y += turned.y;
    if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->worldSpace) continue;
      Rect own = rt->rect();
      float k = sf * rt->CanvasScale().x;
      if (k <= 0) continue;
      Vector2 origin{screen.x - own.x * k, screen.y - own.y * k};
      float caretHeight = 0;
      Color base = ReadableColour(*text, screen, drawn);
      if (audit) AuditText(*audit, *text, fonts, origin, k, base, alpha, drawn, order++);
      Vector2 caret = TextPainter::Paint(*text, fonts, batch, origin, k, k, alpha, false, 1, &caretHeight, &base);
      if (caretOn && focusedTexts.count(text)) {
        float h = caretHeight > 0 ? caretHeight : text->fontSize * k;
        if (caretHeight <= 0) caret.y = screen.y + screen.height / 2 - h * 0.3f;  // an empty field
        Color cc = base;
        cc.a *= alpha;
        batch.Rect2D({caret.x + 1, caret.y - h * 0.2f, std::max(2.0f, h * 0.06f), h * 1.0f}, cc);
      }
      continue;
    }
    Color c = g->color;
    if (auto it = tints.find(g); it != tints.end()) {
      c.r *= it->second.r;
      c.g *= it->second.g;
      c.b *= it->second.b;
      c.a *= it->second.a;
    }
    c.a *= alpha;
    if (c.a <= 0) continue;
    if (c.a >= 0.5f) {
      bool plain = !dynamic_cast<RawImage*>(g) && !(dynamic_cast<Image*>(g) && !static_cast<Image*>(g)->sprite.empty());
      drawn.push_back({screen, c, plain});
    }
    if (audit) AuditGraphic(*audit, *g, screen, c, order++);
    if (auto* img = dynamic_cast<Image*>(g)) {
      unsigned tex = textures.Get(img->sprite);
      if (!tex && painter && art && DrawArtSprite(*art, *painter, screen, *img, c)) continue;
      DrawImage(batch, screen, *img, c, tex);
    } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
      const Rect& u = raw->uvRect;
      batch.Rect2D(screen, c, textures.Get(raw->texture), {u.x, 1 - u.y, u.x + u.width, 1 - (u.y + u.height)});
    } else {
      batch.Rect2D(screen, c);
    }
  }
  batch.Flush();
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
