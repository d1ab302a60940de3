#!/usr/bin/env node
// Draws the program's icon for desktop menus as one SVG and renders it with rsvg-convert (Debian's
// librsvg2-bin) at the hicolor theme's sizes:
//
//   node tools/pictures/make_icons.js     writes packaging/icons/hicolor/<N>x<N>/apps/tetherorb.png
//                                         and packaging/icons/hicolor/scalable/apps/tetherorb.svg
//
// The picture is the game in one glance: a night sky, a pillar, the line and the bright ball swinging
// from it, and a gold pickup. The small sizes drop the stars and thicken the line so that it still reads
// at 16 pixels. No clock and no random source: running it again writes the same bytes.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const OUT = path.resolve(__dirname, '../../packaging/icons/hicolor');
const SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];
const n = (v) => (Math.round(v * 100) / 100).toString();

// The drawing on a 256 x 256 canvas; `small` is for the sizes below 48 pixels.
function icon(small) {
    const stars = small
        ? ''
        : [[58, 60, 2.2], [196, 44, 1.8], [214, 112, 2.4], [120, 34, 1.5], [40, 150, 1.6], [176, 200, 1.4]]
              .map(([x, y, r]) => `<circle cx="${x}" cy="${y}" r="${r}" fill="#FFFFFF" fill-opacity="0.8"/>`)
              .join('');
    const anchor = [92, 70], ball = [170, 168], ballR = small ? 36 : 30;
    const line = small ? 14 : 8;
    return (
        `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">` +
        `<defs>` +
        `<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2C2F6B"/><stop offset="1" stop-color="#141B3A"/></linearGradient>` +
        `<linearGradient id="block" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#EEF2FF"/><stop offset="1" stop-color="#B9C4F2"/></linearGradient>` +
        `<radialGradient id="ball" cx="0.38" cy="0.36" r="0.64"><stop offset="0" stop-color="#FFE2C4"/><stop offset="0.45" stop-color="#FF8A3D"/><stop offset="1" stop-color="#E0482A"/></radialGradient>` +
        `<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#FF8A3D" stop-opacity="0.55"/><stop offset="1" stop-color="#FF8A3D" stop-opacity="0"/></radialGradient>` +
        `<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#FFD34D" stop-opacity="0.7"/><stop offset="1" stop-color="#FFD34D" stop-opacity="0"/></radialGradient>` +
        `</defs>` +
        `<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#sky)"/>` +
        stars +
        // the upper block of a pillar, its anchor at the bottom
        `<rect x="64" y="8" width="56" height="${small ? 56 : 60}" fill="url(#block)"/>` +
        `<rect x="64" y="${small ? 56 : 60}" width="56" height="8" rx="3" fill="#8E9AD6"/>` +
        `<line x1="${anchor[0]}" y1="${anchor[1]}" x2="${ball[0]}" y2="${ball[1]}" stroke="#FFE9D6" stroke-width="${line}" stroke-linecap="round"/>` +
        `<circle cx="${anchor[0]}" cy="${anchor[1]}" r="${small ? 10 : 8}" fill="#FFFFFF"/>` +
        `<circle cx="${ball[0]}" cy="${ball[1]}" r="${n(ballR * 1.6)}" fill="url(#halo)"/>` +
        `<circle cx="${ball[0]}" cy="${ball[1]}" r="${ballR}" fill="url(#ball)"/>` +
        `<ellipse cx="${n(ball[0] - ballR * 0.36)}" cy="${n(ball[1] - ballR * 0.4)}" rx="${n(ballR * 0.3)}" ry="${n(ballR * 0.2)}" fill="#FFFFFF" fill-opacity="0.75" transform="rotate(-35 ${n(ball[0] - ballR * 0.36)} ${n(ball[1] - ballR * 0.4)})"/>` +
        // a gold pickup ahead of the ball
        (small
            ? `<polygon points="62,176 80,156 98,176 80,196" fill="#FFD34D"/>`
            : `<circle cx="72" cy="188" r="30" fill="url(#glow)"/>` +
              `<polygon points="72,166 88,188 72,210 56,188" fill="#FFD34D" stroke="#FFF3C4" stroke-width="3" stroke-linejoin="round"/>`) +
        `</svg>\n`
    );
}

function main() {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tetherorb-icons-'));
    try {
        const scalable = path.join(OUT, 'scalable', 'apps');
        fs.mkdirSync(scalable, { recursive: true });
        fs.writeFileSync(path.join(scalable, 'tetherorb.svg'), icon(false));
        const smallSvg = path.join(work, 'small.svg');
        fs.writeFileSync(smallSvg, icon(true));
        for (const size of SIZES) {
            const dir = path.join(OUT, `${size}x${size}`, 'apps');
            fs.mkdirSync(dir, { recursive: true });
            const png = path.join(dir, 'tetherorb.png');
            const svg = size < 48 ? smallSvg : path.join(scalable, 'tetherorb.svg');
            execFileSync('rsvg-convert', ['--format=png', `--width=${size}`, `--height=${size}`, svg, '--output', png]);
            console.log(`wrote ${path.relative(process.cwd(), png)}`);
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
}

main();
