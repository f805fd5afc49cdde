// Writes game/lore/lore_map_data.cpp, the country outlines of the lore map, from the Natural
// Earth 1:110m admin-0 countries that the npm package world-atlas ships as TopoJSON (public
// domain). Run once with `npm install && npm run convert`; the output is committed so that
// neither the build nor CI needs npm.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { feature } from "topojson-client";

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, "../../game/lore/lore_map_data.cpp");
const outLand = join(here, "../content/lore/neighbour_land.h");
const topo = JSON.parse(readFileSync(join(here, "node_modules/world-atlas/countries-110m.json"), "utf8"));

// Table order, code, French name, and the name world-atlas gives the country (its ids are
// numeric, and Somaliland has none, so the match is by name).
const ROWS = [
  ["TZA", "Tanzanie", "Tanzania"], ["SAH", "Sahara occidental", "W. Sahara"], ["COD", "RD Congo", "Dem. Rep. Congo"],
  ["SOM", "Somalie", "Somalia"], ["KEN", "Kenya", "Kenya"], ["SDN", "Soudan", "Sudan"], ["TCD", "Tchad", "Chad"],
  ["ZAF", "Afrique du Sud", "South Africa"], ["LSO", "Lesotho", "Lesotho"], ["ZWE", "Zimbabwe", "Zimbabwe"],
  ["BWA", "Botswana", "Botswana"], ["NAM", "Namibie", "Namibia"], ["SEN", "Sénégal", "Senegal"], ["MLI", "Mali", "Mali"],
  ["MRT", "Mauritanie", "Mauritania"], ["BEN", "Bénin", "Benin"], ["NER", "Niger", "Niger"], ["NGA", "Nigeria", "Nigeria"],
  ["CMR", "Cameroun", "Cameroon"], ["TGO", "Togo", "Togo"], ["GHA", "Ghana", "Ghana"],
  ["CIV", "Côte d'Ivoire", "Côte d'Ivoire"], ["GIN", "Guinée", "Guinea"], ["GNB", "Guinée-Bissau", "Guinea-Bissau"],
  ["LBR", "Liberia", "Liberia"], ["SLE", "Sierra Leone", "Sierra Leone"], ["BFA", "Burkina Faso", "Burkina Faso"],
  ["CAF", "Centrafrique", "Central African Rep."], ["COG", "Congo", "Congo"], ["GAB", "Gabon", "Gabon"],
  ["GNQ", "Guinée équatoriale", "Eq. Guinea"], ["ZMB", "Zambie", "Zambia"], ["MWI", "Malawi", "Malawi"],
  ["MOZ", "Mozambique", "Mozambique"], ["SWZ", "Eswatini", "eSwatini"], ["AGO", "Angola", "Angola"],
  ["BDI", "Burundi", "Burundi"], ["MDG", "Madagascar", "Madagascar"], ["GMB", "Gambie", "Gambia"],
  ["TUN", "Tunisie", "Tunisia"], ["DZA", "Algérie", "Algeria"], ["ERI", "Érythrée", "Eritrea"], ["MAR", "Maroc", "Morocco"],
  ["EGY", "Égypte", "Egypt"], ["LBY", "Libye", "Libya"], ["ETH", "Éthiopie", "Ethiopia"], ["DJI", "Djibouti", "Djibouti"],
  ["SOL", "Somaliland", "Somaliland"], ["UGA", "Ouganda", "Uganda"], ["RWA", "Rwanda", "Rwanda"],
  ["SDS", "Soudan du Sud", "S. Sudan"],
];

const round2 = (v) => Math.round(v * 100) / 100;
// Shoelace area with north up: negative for a clockwise ring.
const area = (ring) => {
  let a = 0;
  for (let i = 0; i + 1 < ring.length; ++i) a += ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1];
  return a / 2;
};
const fmt = (v) => {
  const s = round2(v).toFixed(2).replace(/\.?0+$/, "");
  return s === "-0" ? "0" : s;
};

// Rounding can fold a ring where two edges ran closer than 0.01 degree (Sudan's south border):
// such a crossing is mended by dropping the vertex nearest the other edge.
const orient = (p, q, r) => (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
const crosses = (a, b, c, d) => orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
const segDist = (p, a, b) => {
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const t = Math.max(0, Math.min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
};
const unfold = (ring, code) => {
  // ring is closed; work on the open form
  const open = ring.slice(0, -1);
  for (let guard = 0; guard < 100; ++guard) {
    const n = open.length;
    let fixed = false;
    for (let i = 0; i < n && !fixed; ++i) {
      for (let j = i + 2; j < n && !fixed; ++j) {
        if (i === 0 && j === n - 1) continue;
        const a = open[i], b = open[(i + 1) % n], c = open[j], d = open[(j + 1) % n];
        if (!crosses(a, b, c, d)) continue;
        const cand = [[i, segDist(a, c, d)], [(i + 1) % n, segDist(b, c, d)], [j, segDist(c, a, b)], [(j + 1) % n, segDist(d, a, b)]];
        cand.sort((x, y) => x[1] - y[1]);
        console.log(`${code}: dropped ${JSON.stringify(open[cand[0][0]])}, which rounding folded over an edge`);
        open.splice(cand[0][0], 1);
        fixed = true;
      }
    }
    if (!fixed) break;
  }
  open.push(open[0]);
  return open;
};

const countries = feature(topo, topo.objects.countries).features;
// The painted map also shows what lies around the table's countries: the other lands in view
// and the islands the table leaves out.
const VIEW = { lon0: -35, lon1: 60, lat0: -56, lat1: 48 };
const land = [];
let body = "";
let table = "";
let rings = 0, points = 0;
for (const [code, name, atlasName] of ROWS) {
  const f = countries.find((c) => c.properties.name === atlasName);
  if (!f) throw new Error(`no outline named ${atlasName}`);
  const polys = f.geometry.type === "Polygon" ? [f.geometry.coordinates] : f.geometry.coordinates;
  // Outer rings only; offshore islands are dropped, except Angola's Cabinda exclave, first.
  let outer = polys.map((p) => p[0].map(([x, y]) => [round2(x), round2(y)]));
  outer.sort((a, b) => Math.abs(area(b)) - Math.abs(area(a)));
  const kept = code === "AGO" ? [outer[1], outer[0]] : [outer[0]];
  for (const r of outer) if (!kept.includes(r)) land.push(r);
  outer = kept;
  const names = [];
  outer.forEach((given, k) => {
    let ring = given;
    if (area(ring) > 0) ring.reverse();
    const last = ring[ring.length - 1];
    if (ring[0][0] !== last[0] || ring[0][1] !== last[1]) ring.push(ring[0]);
    ring = unfold(ring, code);
    const id = `${code}_${k}`;
    names.push(id);
    rings += 1;
    points += ring.length;
    const flat = ring.map(([x, y]) => `${fmt(x)}, ${fmt(y)}`);
    body += `constexpr double ${id}[] = {\n`;
    for (let i = 0; i < flat.length; i += 6) body += `    ${flat.slice(i, i + 6).join(", ")},\n`;
    body += `};\n`;
  });
  body += `constexpr std::span<const double> ${code}[] = {${names.join(", ")}};\n`;
  table += `    {"${code}", "${name}", ${code}},\n`;
}

const text = `// Generated by tools/lore_map/convert.mjs from Natural Earth 1:110m admin-0 countries
// (public domain, through the npm package world-atlas 2.0.2). Do not edit by hand.
// ${ROWS.length} countries, ${rings} rings, ${points} points with each ring's closing point.
#include "game/lore/lore_map.h"

namespace game {

namespace {

${body}
}  // namespace

const std::array<CountryOutline, ${ROWS.length}> LoreMap::COUNTRIES = {{
${table}}};

}  // namespace game
`;
writeFileSync(out, text);

const listed = new Set(ROWS.map((r) => r[2]));
for (const f of countries) {
  if (listed.has(f.properties.name)) continue;
  const polys = f.geometry.type === "Polygon" ? [f.geometry.coordinates] : f.geometry.coordinates;
  for (const p of polys) {
    const ring = p[0].map(([x, y]) => [round2(x), round2(y)]);
    const inView = ring.some(([x, y]) => x >= VIEW.lon0 && x <= VIEW.lon1 && y >= VIEW.lat0 && y <= VIEW.lat1);
    if (inView) land.push(ring);
  }
}
let landText = `#pragma once
// Generated by tools/lore_map/convert.mjs from Natural Earth 1:110m admin-0 countries (public
// domain, through the npm package world-atlas 2.0.2): the outer rings of the lands around the
// lore map's countries, lon, lat pairs. Do not edit by hand.
#include <array>
#include <span>

namespace lore_art {

`;
const landNames = [];
land.forEach((ring, k) => {
  landNames.push(`L${k}`);
  const flat = ring.map(([x, y]) => `${fmt(x)}, ${fmt(y)}`);
  landText += `constexpr double L${k}[] = {\n`;
  for (let i = 0; i < flat.length; i += 6) landText += `    ${flat.slice(i, i + 6).join(", ")},\n`;
  landText += `};\n`;
});
landText += `constexpr std::array<std::span<const double>, ${land.length}> NEIGHBOUR_LAND = {${landNames.join(", ")}};\n\n}  // namespace lore_art\n`;
writeFileSync(outLand, landText);
console.log(`${land.length} neighbouring rings -> ${outLand}`);
console.log(`${ROWS.length} countries, ${rings} rings, ${points} points -> ${out}`);
