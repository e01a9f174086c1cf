/*
 * Holds the family page's CSS and JavaScript as string constants compiled into the server, which
 * the routes for /family/style.css and /family/chart.js hand out unchanged. Both depend on the
 * HTML built in FamilyPage.cpp: that code writes figures of class chart with a table of numbers
 * inside, the script reads their data attributes and appends an SVG, and the stylesheet colours
 * the SVG's parts by class. A class or attribute name changed in one of the three has to change in
 * the others too.
 */
#pragma once

namespace server {

// The family page's stylesheet and chart script, served from memory so the
// page needs nothing from elsewhere.
struct FamilyAssets {
  // The raw string ends at the first )css" so the text must not contain that sequence. The rule
  // for figure.chart.drawn hides the table of numbers only once the script has added the class
  // drawn; until then the reader sees the table. The script sets classes and positions but no
  // colours, so the svg rules matter: without fill: none on .line, the browser would fill the area
  // under the polyline black.
  static constexpr const char* kStyle = R"css(
body { margin: 0; font: 16px/1.5 system-ui, sans-serif; color: #1d2433; background: #f4f6fb; }
header { background: #2b4bd6; color: #fff; padding: 10px 24px; }
header .brand { font-weight: 700; }
main { max-width: 900px; margin: 0 auto; padding: 8px 24px 40px; }
h1 { font-size: 28px; margin: 16px 0; }
h2 { font-size: 20px; margin-top: 28px; }
a { color: #2b4bd6; }
input[type=email] { font-size: 16px; padding: 8px; width: min(100%, 360px); }
button { font-size: 16px; padding: 8px 16px; border: 0; border-radius: 6px; background: #2b4bd6; color: #fff;
  cursor: pointer; }
.sign-out { margin-top: 32px; }
.sign-out button { background: #6b7385; }
.notice { background: #fff3cd; padding: 8px 12px; border-radius: 6px; }
.muted { color: #6b7385; }
.children li { margin: 6px 0; font-size: 18px; }
.cards { display: flex; flex-wrap: wrap; gap: 12px; }
.card { background: #fff; border-radius: 8px; padding: 12px 16px; min-width: 150px; flex: 1;
  box-shadow: 0 1px 3px rgba(0, 0, 0, .12); }
.card .value { display: block; font-size: 28px; font-weight: 700; color: #2b4bd6; }
.card .label { color: #6b7385; font-size: 14px; }
figure.chart { background: #fff; border-radius: 8px; margin: 16px 0; padding: 12px 16px;
  box-shadow: 0 1px 3px rgba(0, 0, 0, .12); }
figure.chart figcaption { font-weight: 600; margin-bottom: 6px; }
figure.chart svg { width: 100%; height: auto; display: block; }
figure.chart.drawn table.figures { display: none; }
table { border-collapse: collapse; background: #fff; }
th, td { padding: 4px 12px; border-bottom: 1px solid #e1e5ee; text-align: left; }
td.key { font: 700 20px monospace; }
svg .axis { stroke: #9aa3b5; stroke-width: 1; }
svg .grid { stroke: #e1e5ee; stroke-width: 1; }
svg .bar { fill: #2b4bd6; }
svg .line { fill: none; stroke: #2b4bd6; stroke-width: 2.5; }
svg .dot { fill: #2b4bd6; }
svg text { font: 11px system-ui, sans-serif; fill: #4a5366; }
svg text.value { fill: #1d2433; font-weight: 600; }
)css";

  // The scale is rounded up so that the grid labels are whole numbers: data-max 7 gives a step of
  // 2 and a top of 8, and a value of 4 then lands at y = 16 + 184 - 92 = 108. With 14 values every
  // second label is written. Each value needs a label at the same index. An empty attribute
  // becomes an empty list, because splitting it would give one false zero. The class drawn is
  // added last, so an error on the way leaves the table visible.
  static constexpr const char* kChartScript = R"js(
// Draws each figure.chart from its data attributes as an SVG bar or line chart.
(function () {
  'use strict';
  var NS = 'http://www.w3.org/2000/svg';
  function el(name, attrs, parent) {
    var e = document.createElementNS(NS, name);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  function text(content, attrs, parent) {
    var t = el('text', attrs, parent);
    t.textContent = content;
    return t;
  }
  function draw(figure) {
    var labels = figure.dataset.labels ? figure.dataset.labels.split('|') : [];
    var values = figure.dataset.values ? figure.dataset.values.split(',').map(Number) : [];
    // Four grid steps of a whole number each.
    var gridStep = Math.ceil(Math.max(Number(figure.dataset.max) || 1, 1) / 4);
    var max = gridStep * 4;
    var W = 640, H = 240, left = 40, right = 12, top = 16, bottom = 40;
    var svg = el('svg', { viewBox: '0 0 ' + W + ' ' + H, role: 'img', 'aria-label': figure.dataset.unit });
    var plotW = W - left - right, plotH = H - top - bottom;
    function y(v) { return top + plotH - (v / max) * plotH; }
    for (var g = 0; g <= 4; g++) {
      var gv = max * g / 4, gy = y(gv);
      el('line', { x1: left, x2: W - right, y1: gy, y2: gy, 'class': g ? 'grid' : 'axis' }, svg);
      text(String(Math.round(gv)), { x: left - 6, y: gy + 4, 'text-anchor': 'end' }, svg);
    }
    var n = values.length;
    if (!n) text('No races yet', { x: W / 2, y: H / 2, 'text-anchor': 'middle' }, svg);
    var step = n ? plotW / n : plotW;
    var labelEvery = Math.max(1, Math.ceil(n / 10));
    var points = [];
    values.forEach(function (v, i) {
      var cx = left + step * (i + 0.5);
      if (figure.dataset.type === 'bar') {
        var bar = el('rect', { x: cx - step * 0.35, y: y(v), width: step * 0.7, height: top + plotH - y(v),
          'class': 'bar', 'data-value': v }, svg);
        el('title', {}, bar).textContent = labels[i] + ': ' + v + ' ' + figure.dataset.unit;
        if (v > 0) text(String(v), { x: cx, y: y(v) - 4, 'text-anchor': 'middle', 'class': 'value' }, svg);
      } else {
        points.push(cx + ',' + y(v));
        var dot = el('circle', { cx: cx, cy: y(v), r: 3.5, 'class': 'dot', 'data-value': v }, svg);
        el('title', {}, dot).textContent = labels[i] + ': ' + v + ' ' + figure.dataset.unit;
      }
      if (i % labelEvery === 0) {
        text(labels[i].split(' ').slice(0, 2).join(' '), { x: cx, y: H - bottom + 16, 'text-anchor': 'middle' }, svg);
      }
    });
    if (points.length > 1) svg.insertBefore(el('polyline', { points: points.join(' '), 'class': 'line' }), svg.querySelector('circle'));
    figure.appendChild(svg);
    figure.classList.add('drawn');
  }
  document.addEventListener('DOMContentLoaded', function () {
    Array.prototype.forEach.call(document.querySelectorAll('figure.chart'), draw);
  });
})();
)js";
};

}  // namespace server
