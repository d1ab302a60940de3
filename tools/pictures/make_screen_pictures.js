#!/usr/bin/env node
// Draws the screens' pictures (the countdown ring and its track, the coin, the video mark) as SVG with
// fixed numbers and renders them with rsvg-convert into one atlas, assets/Tetherorb/Res/Textures/
// ScreenSprites.png with its manifest ScreenSprites.json (the scene's atlas format: sprite name -> pixel
// rectangle from the top left, pivot from the bottom left, pixels per unit).
//
//   node tools/pictures/make_screen_pictures.js
//
// Running it again writes the same bytes. The pictures are drawn at about 1.25 to 2 times the size the
// screens show them at 720 x 1280.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const OUT = path.resolve(__dirname, '../../assets/Tetherorb/Res/Textures');
const NAME = 'ScreenSprites';
const GAP = 2;

// The ring is drawn as a band between two circles (even-odd), so a radial fill of it sweeps a ring.
function ringPath(c, outer, inner) {
    const circle = (r) => `M ${c - r} ${c} a ${r} ${r} 0 1 0 ${2 * r} 0 a ${r} ${r} 0 1 0 ${-2 * r} 0 Z`;
    return circle(outer) + ' ' + circle(inner);
}

const pictures = [
    {
        name: 'Ring',
        size: 320,
        svg: (id) =>
            `<defs><linearGradient id="${id}" x1="0" y1="0" x2="0" y2="1">` +
            `<stop offset="0" stop-color="#FFC27A"/><stop offset="0.5" stop-color="#FF8A3D"/>` +
            `<stop offset="1" stop-color="#FF5E3A"/></linearGradient></defs>` +
            `<path d="${ringPath(160, 158, 137)}" fill-rule="evenodd" fill="url(#${id})"/>`,
    },
    {
        name: 'RingTrack',
        size: 320,
        svg: () => `<path d="${ringPath(160, 158, 137)}" fill-rule="evenodd" fill="#0B0F24" fill-opacity="0.8"/>`,
    },
    {
        name: 'Coin',
        size: 96,
        svg: (id) =>
            `<defs><radialGradient id="${id}" cx="0.38" cy="0.32" r="0.75">` +
            `<stop offset="0" stop-color="#FFF1B8"/><stop offset="0.55" stop-color="#FFD34D"/>` +
            `<stop offset="1" stop-color="#E89B1E"/></radialGradient></defs>` +
            `<circle cx="48" cy="48" r="46" fill="#C77A12"/>` +
            `<circle cx="48" cy="46" r="44" fill="url(#${id})"/>` +
            `<circle cx="48" cy="46" r="32" fill="none" stroke="#E89B1E" stroke-width="4"/>` +
            `<path d="M48 24 L54 40 L71 41 L58 52 L62 68 L48 59 L34 68 L38 52 L25 41 L42 40 Z" fill="#FFF1B8" fill-opacity="0.9"/>` +
            `<ellipse cx="34" cy="24" rx="12" ry="6" fill="#FFFFFF" fill-opacity="0.5" transform="rotate(-30 34 24)"/>`,
    },
    {
        name: 'Video',
        size: 64,
        svg: () =>
            `<rect x="4" y="12" width="56" height="40" rx="10" fill="#FFFFFF"/>` +
            `<path d="M27 22 L43 32 L27 42 Z" fill="#FF5E3A"/>`,
    },
];

const width = 816; // one row
let x = 0, y = 0, rowH = 0;
for (const p of pictures) {
    if (x + p.size + 2 * GAP > width) {
        x = 0;
        y += rowH;
        rowH = 0;
    }
    p.x = x + GAP;
    p.y = y + GAP;
    x += p.size + 2 * GAP;
    rowH = Math.max(rowH, p.size + 2 * GAP);
}
const height = Math.ceil((y + rowH) / 4) * 4;
const body = pictures
    .map((p, i) => `<g transform="translate(${p.x},${p.y})">${p.svg('p' + i)}</g>`)
    .join('\n');
const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n${body}\n</svg>\n`;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tetherorb-screen-pictures-'));
try {
    const svgFile = path.join(work, NAME + '.svg');
    fs.writeFileSync(svgFile, svg);
    const png = path.join(OUT, NAME + '.png');
    execFileSync('rsvg-convert', ['--format=png', `--width=${width}`, `--height=${height}`, svgFile, '--output', png]);
    const manifest = {
        picture: NAME + '.png',
        width,
        height,
        sprites: Object.fromEntries(
            pictures.map((p) => [p.name, { x: p.x, y: p.y, width: p.size, height: p.size, pivot: [0.5, 0.5], pixelsPerUnit: 100 }])
        ),
    };
    fs.writeFileSync(path.join(OUT, NAME + '.json'), JSON.stringify(manifest, null, 1) + '\n');
    console.log(`${NAME}: ${width} x ${height}, ${pictures.length} sprites, ${fs.statSync(png).size} bytes`);
} finally {
    fs.rmSync(work, { recursive: true, force: true });
}
