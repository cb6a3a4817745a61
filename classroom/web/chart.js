// The airline games on the teacher's page: one line per game of a figure
// (ROI to date, total profit) by day of the year, drawn as SVG from the
// series the class record keeps, the student's name at each line's end.
  const NS = 'http://www.w3.org/2000/svg';
  const W = 760, H = 300, LEFT = 56, RIGHT = 150, TOP = 12, BOTTOM = 34;
  const colours = ['#ffff55', '#55ffff', '#ff55ff', '#55ff55', '#ff5555', '#5555ff', '#ffffff', '#aa5500',
                   '#00aaaa', '#aa00aa', '#00aa00', '#aaaaaa'];

  function el(name, attrs, text) {
    const e = document.createElementNS(NS, name);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // Round steps for an axis: 1, 2 or 5 times a power of ten.
  function ticks(lo, hi, count) {
    const raw = (hi - lo) / count;
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((m) => m * p).find((s) => s >= raw) || raw;
    const out = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi + step / 1e6; v += step) out.push(Math.round(v / step) * step);
    return out;
  }

  // Every game keeps its colour whichever is shown alone.
  function colourOf(series, index) { return colours[index % colours.length]; }

  // svg: the <svg> (its <title> is kept); series: [{session, key, name, points:
  // [{day, roi, profit}]}]; key: "roi" or "profit"; only: a game's key or "".
  // textSize: the names' size in the chart's units (12; larger on the board).
  function draw(svg, series, key, only, unit, textSize = 12) {
    const title = svg.querySelector('title');
    svg.replaceChildren(title);
    svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
    const shown = series.map((s, i) => ({ s, colour: colourOf(s, i) }))
      .filter(({ s }) => (!only || (s.key || s.session) === only) && s.points.length > 0);
    const values = shown.flatMap(({ s }) => s.points.map((p) => Number(p[key]))).filter((v) => Number.isFinite(v));
    let lo = Math.min(0, ...values), hi = Math.max(0, ...values);
    if (hi - lo < 1e-9) { lo -= 1; hi += 1; }
    const pad = (hi - lo) * 0.05;
    lo -= pad; hi += pad;
    const lastDay = Math.max(10, ...shown.flatMap(({ s }) => s.points.map((p) => p.day)));
    const x = (day) => LEFT + (W - LEFT - RIGHT) * (day - 1) / Math.max(1, lastDay - 1);
    const y = (v) => TOP + (H - TOP - BOTTOM) * (hi - v) / (hi - lo);

    const axes = el('g', { class: 'axes', 'aria-hidden': 'true' });
    for (const v of ticks(lo, hi, 5)) {
      axes.appendChild(el('line', { x1: LEFT, x2: W - RIGHT, y1: y(v), y2: y(v), class: v === 0 ? 'zero' : 'grid' }));
      axes.appendChild(el('text', { x: LEFT - 6, y: y(v) + 4, 'text-anchor': 'end' }, `${v}${unit || ''}`));
    }
    for (const d of ticks(1, lastDay, 8).filter((d) => d >= 1)) {
      axes.appendChild(el('text', { x: x(d), y: H - BOTTOM + 16, 'text-anchor': 'middle' }, String(d)));
    }
    axes.appendChild(el('text', { x: (LEFT + W - RIGHT) / 2, y: H - 4, 'text-anchor': 'middle' }, 'day of the year'));
    svg.appendChild(axes);

    // Names at the lines' ends, above every line, moved apart where they
    // would overlap.
    const names = el('g', { class: 'names' });
    const labels = [];
    for (const { s, colour } of shown) {
      const points = s.points.filter((p) => Number.isFinite(Number(p[key])));
      if (!points.length) continue;
      const g = el('g', { class: 'game', 'data-session': s.session });
      g.appendChild(el('title', {}, s.name));
      g.appendChild(el('polyline', {
        points: points.map((p) => `${x(p.day).toFixed(1)},${y(Number(p[key])).toFixed(1)}`).join(' '),
        stroke: colour, fill: 'none', 'stroke-width': only ? 3 : 2,
      }));
      const end = points[points.length - 1];
      const label = el('text', { class: 'name', 'data-session': s.session, style: `fill:${colour}`, x: x(end.day) + 6 },
                       s.name);
      labels.push({ label, want: y(Number(end[key])) + 4 });
      names.appendChild(label);
      svg.appendChild(g);
    }
    svg.appendChild(names);
    // A class of thirty: the names close up rather than run off the chart.
    labels.sort((a, b) => a.want - b.want);
    const gap = Math.max(6, Math.min(textSize + 1, (H - TOP) / Math.max(1, labels.length)));
    let last = -Infinity;
    labels.forEach((l, i) => {
      const room = H - 4 - (labels.length - 1 - i) * gap;  // what the names below still need
      const at = Math.min(Math.max(l.want, last + gap), room);
      l.label.setAttribute('y', at.toFixed(1));
      if (gap < textSize) l.label.style.fontSize = `${Math.max(6, gap - 1)}px`;
      else if (textSize !== 12) l.label.style.fontSize = `${textSize}px`;
      last = at;
    });
    if (!shown.length) {
      svg.appendChild(el('text', { x: W / 2, y: H / 2, 'text-anchor': 'middle', class: 'none' }, 'No game has a day yet.'));
    }
  }

  export { draw };
