#!/usr/bin/env node
// Draws the number widgets' digit pictures and the sample head pictures the reference service serves,
// as SVG with fixed parameters rendered by rsvg-convert (Debian's librsvg2-bin):
//
//   node tools/pictures/make_digits.js
//     assets/Tetherorb/Res/Textures/Digits.png and Digits.json   ten digits "Digit/0" ... "Digit/9", 80 x 120
//                                                                 (the atlas manifest of make_pictures.js)
//     services/pictures/head1.png ... head4.png                  128 x 128 player heads
//
// Digits are drawn as stroked paths, not from a font, so the pictures do not depend on the fonts of the
// machine; running it again writes the same bytes.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const ROOT = path.resolve(__dirname, '../..');
const TEXTURES = path.join(ROOT, 'assets/Tetherorb/Res/Textures');
const HEADS = path.join(ROOT, 'services/pictures');

// Each digit on a 40 x 60 grid.
const DIGITS = [
    'M20 6 C8 6 6 18 6 30 C6 42 8 54 20 54 C32 54 34 42 34 30 C34 18 32 6 20 6 Z',
    'M11 15 L22 6 L22 54 M11 54 L33 54',
    'M8 16 C8 9 13 6 20 6 C28 6 33 11 33 18 C33 28 21 36 8 54 L34 54',
    'M8 10 C12 7 16 6 20 6 C28 6 32 10 32 17 C32 24 27 28 19 28 C28 28 34 32 34 40 C34 49 28 54 20 54 C14 54 10 52 7 49',
    'M27 54 L27 6 L6 40 L35 40',
    'M31 6 L11 6 L9 27 C13 24 17 23 21 23 C29 23 34 29 34 38 C34 48 28 54 19 54 C13 54 9 52 6 48',
    'M30 9 C27 7 24 6 20 6 C11 6 6 16 6 32 C6 47 11 54 20 54 C29 54 34 48 34 39 C34 30 29 25 21 25 C14 25 8 29 6 35',
    'M6 6 L34 6 L16 54',
    'M20 28 C12 28 8 24 8 17 C8 10 13 6 20 6 C27 6 32 10 32 17 C32 24 28 28 20 28 C11 28 6 33 6 41 C6 49 12 54 20 54 C28 54 34 49 34 41 C34 33 29 28 20 28 Z',
    'M34 25 C32 31 26 35 19 35 C11 35 6 30 6 21 C6 12 11 6 20 6 C29 6 34 13 34 28 C34 44 29 54 20 54 C16 54 13 53 10 51',
];

const CELL_W = 80, CELL_H = 120, PAD = 2, PER_ROW = 5, ATLAS_W = 512;

function render(svg, width, height, out, work) {
    const file = path.join(work, path.basename(out) + '.svg');
    fs.writeFileSync(file, svg);
    execFileSync('rsvg-convert', ['--format=png', `--width=${width}`, `--height=${height}`, file, '--output', out]);
}

function digits(work) {
    const rows = Math.ceil(DIGITS.length / PER_ROW);
    const height = Math.ceil((rows * (CELL_H + 2 * PAD)) / 4) * 4;
    const sprites = {};
    let body = '';
    DIGITS.forEach((d, i) => {
        const x = (i % PER_ROW) * (CELL_W + 2 * PAD) + PAD;
        const y = Math.floor(i / PER_ROW) * (CELL_H + 2 * PAD) + PAD;
        sprites[`Digit/${i}`] = { x, y, width: CELL_W, height: CELL_H, pivot: [0.5, 0.5], pixelsPerUnit: 100 };
        // A dark rim under a warm gold stroke with a light core: reads on any of the night backgrounds.
        body +=
            `<g transform="translate(${x},${y}) scale(2)" fill="none" stroke-linecap="round" stroke-linejoin="round">` +
            `<path d="${d}" stroke="#0B0F24" stroke-width="10"/>` +
            `<path d="${d}" stroke="url(#gold)" stroke-width="6"/>` +
            `<path d="${d}" stroke="#FFF6CF" stroke-width="1.6" stroke-opacity="0.7"/></g>\n`;
    });
    const svg =
        `<svg xmlns="http://www.w3.org/2000/svg" width="${ATLAS_W}" height="${height}" viewBox="0 0 ${ATLAS_W} ${height}">\n` +
        `<defs><linearGradient id="gold" x1="0" y1="0" x2="0" y2="1" gradientUnits="objectBoundingBox">` +
        `<stop offset="0" stop-color="#FFE47A"/><stop offset="1" stop-color="#FF9A1F"/></linearGradient></defs>\n` +
        body + '</svg>\n';
    const png = path.join(TEXTURES, 'Digits.png');
    render(svg, ATLAS_W, height, png, work);
    const manifest = { picture: 'Digits.png', width: ATLAS_W, height, sprites };
    fs.writeFileSync(path.join(TEXTURES, 'Digits.json'), JSON.stringify(manifest, null, 1) + '\n');
    return `Digits: ${ATLAS_W} x ${height}, ${DIGITS.length} sprites, ${fs.statSync(png).size} bytes`;
}

// Four players: a face, hair and shoulders on a coloured ground.
const HEADS_LIST = [
    { name: 'head1', ground: ['#6FE3FF', '#2C6FD6'], skin: '#F6C9A0', hair: '#3B2A20', shirt: '#FF8A3D' },
    { name: 'head2', ground: ['#FFB3D9', '#B03A84'], skin: '#E8B48A', hair: '#E6C15A', shirt: '#3A4180' },
    { name: 'head3', ground: ['#9BFFB0', '#1E8F5A'], skin: '#C98B62', hair: '#1B1B1B', shirt: '#FFD34D' },
    { name: 'head4', ground: ['#FFE08A', '#D9771E'], skin: '#8D5A3B', hair: '#5A3A8C', shirt: '#6FE3FF' },
];

function heads(work) {
    fs.mkdirSync(HEADS, { recursive: true });
    return HEADS_LIST.map((h) => {
        const svg =
            `<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">` +
            `<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${h.ground[0]}"/>` +
            `<stop offset="1" stop-color="${h.ground[1]}"/></linearGradient></defs>` +
            `<rect width="128" height="128" fill="url(#g)"/>` +
            `<path d="M18 128 C18 100 40 88 64 88 C88 88 110 100 110 128 Z" fill="${h.shirt}"/>` +
            `<circle cx="64" cy="56" r="28" fill="${h.skin}"/>` +
            `<path d="M36 54 C34 30 48 22 64 22 C82 22 94 32 92 54 C86 42 76 38 64 38 C50 38 42 44 36 54 Z" fill="${h.hair}"/>` +
            `<circle cx="54" cy="60" r="3.5" fill="#1C2146"/><circle cx="74" cy="60" r="3.5" fill="#1C2146"/>` +
            `<path d="M54 71 C59 76 69 76 74 71" stroke="#1C2146" stroke-width="3" fill="none" stroke-linecap="round"/>` +
            `</svg>\n`;
        const png = path.join(HEADS, h.name + '.png');
        render(svg, 128, 128, png, work);
        return `${h.name}: 128 x 128, ${fs.statSync(png).size} bytes`;
    });
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tetherorb-digits-'));
try {
    console.log(digits(work));
    for (const line of heads(work)) console.log(line);
} finally {
    fs.rmSync(work, { recursive: true, force: true });
}
