#!/usr/bin/env node
// Draws the game scene's pictures as SVG with fixed parameters and renders them with rsvg-convert (Debian's
// librsvg2-bin) into atlases under assets/Tetherorb/Res/Textures/: <Atlas>.png and <Atlas>.json, the
// manifest (sprite name -> pixel rectangle from the top left, pivot from the bottom left, pixels per unit).
//
//   node tools/pictures/make_pictures.js          writes GameSprites, GameGlows, Sky and Scenery
//
// No clock and no random source: running it again writes the same bytes. Pictures are drawn at twice the
// size they are shown at 720 x 1280 (26.67 pixels a world unit there), except the soft scenery (at its
// on-screen size) and the sky (a smooth gradient, at half of it). Sprites that draw with one material share an atlas: GameGlows is drawn
// additively, the rest alpha blended.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const OUT = path.resolve(__dirname, '../../assets/Tetherorb/Res/Textures');
const PPU = 160 / 3; // 2 x (720 px / 27 units)
const PAD = 2;       // transparent pixels between sprites; stretched sprites bleed their edge into it

// ---------------------------------------------------------------------------------------------------------
// Colours and numbers

function rgb(hex) {
    const v = parseInt(hex.slice(1, 7), 16);
    return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
}
function hex([r, g, b]) {
    const h = (x) => Math.round(Math.max(0, Math.min(255, x))).toString(16).padStart(2, '0').toUpperCase();
    return '#' + h(r) + h(g) + h(b);
}
function mix(a, b, t) {
    const x = rgb(a), y = rgb(b);
    return hex(x.map((v, i) => v + (y[i] - v) * t));
}
const lighten = (c, t) => mix(c, '#FFFFFF', t);
const darken = (c, t) => mix(c, '#000000', t);
const n = (v) => (Math.round(v * 100) / 100).toString();

// A small fixed generator for the starfields: the same numbers on every run and machine.
function lcg(seed) {
    let s = seed >>> 0;
    return () => {
        s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
        return s / 4294967296;
    };
}

// ---------------------------------------------------------------------------------------------------------
// SVG pieces. Each drawing gets `id(name)` for ids unique in its atlas.

function stops(list) {
    return list
        .map(([o, c, a = 1]) => `<stop offset="${n(o)}" stop-color="${c}" stop-opacity="${n(a)}"/>`)
        .join('');
}
function radial(id, list, { cx = 0.5, cy = 0.5, r = 0.5, fx, fy } = {}) {
    const f = fx === undefined ? '' : ` fx="${n(fx)}" fy="${n(fy)}"`;
    return `<radialGradient id="${id}" cx="${n(cx)}" cy="${n(cy)}" r="${n(r)}"${f}>${stops(list)}</radialGradient>`;
}
function linear(id, list, [x1, y1, x2, y2]) {
    return `<linearGradient id="${id}" x1="${n(x1)}" y1="${n(y1)}" x2="${n(x2)}" y2="${n(y2)}">${stops(list)}</linearGradient>`;
}
function polygon(points, attrs) {
    return `<polygon points="${points.map(([x, y]) => n(x) + ',' + n(y)).join(' ')}" ${attrs}/>`;
}
function star(cx, cy, points, outer, inner, rotation = -90) {
    const out = [];
    for (let i = 0; i < points * 2; ++i) {
        const r = i % 2 === 0 ? outer : inner;
        const a = ((rotation + (180 / points) * i) * Math.PI) / 180;
        out.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Ball skins: the pattern that spins with the ball, drawn flat, and one shared shade (shadow, rim light,
// specular highlight) that stays upright over every skin so the light always comes from the top left.

const BALL = 64, BALL_R = 29.3; // 1.1 units across
const BALLS = [
    ['Solid', '#FF7A3D', '#FFD0A8'],
    ['Ringed', '#3DC8FF', '#E6F8FF'],
    ['Striped', '#62E06A', '#E9FFD9'],
    ['TwoTone', '#A45CFF', '#FF8AD8'],
    ['Glass', '#9FE7FF', '#FFFFFF'],
    ['Star', '#FFD34D', '#FFF6C9'],
    ['Eye', '#FFFFFF', '#FF4F7B'],
    ['Planet', '#E8A05C', '#FFE3B8'],
];

function ballBase(id, core, r, c = BALL / 2) {
    return {
        defs: radial(id('base'), [[0, core], [0.62, core], [1, darken(core, 0.12)]], { r: 0.5 }),
        body: `<circle cx="${n(c)}" cy="${n(c)}" r="${n(r)}" fill="url(#${id('base')})"/>`,
    };
}

function drawBall(name, core, accent) {
    return (id) => {
        const c = BALL / 2, r = BALL_R;
        const clip = `<clipPath id="${id('clip')}"><circle cx="${c}" cy="${c}" r="${n(r)}"/></clipPath>`;
        const base = ballBase(id, core, r);
        let defs = clip + base.defs, body = base.body;
        const clipped = (s) => `<g clip-path="url(#${id('clip')})">${s}</g>`;
        switch (name) {
            case 'Solid':
                body += `<circle cx="${c}" cy="${c}" r="${n(r * 0.8)}" fill="none" stroke="${accent}" stroke-opacity="0.35" stroke-width="1.5"/>`;
                break;
            case 'Ringed':
                body += `<circle cx="${c}" cy="${c}" r="${n(r * 0.74)}" fill="none" stroke="${accent}" stroke-width="${n(r * 0.2)}"/>`;
                body += `<circle cx="${c}" cy="${c}" r="${n(r * 0.3)}" fill="${accent}"/>`;
                body += `<circle cx="${c}" cy="${c}" r="${n(r * 0.14)}" fill="${darken(core, 0.25)}"/>`;
                break;
            case 'Striped':
                body += clipped(
                    [-0.62, 0, 0.62]
                        .map((t) => `<rect x="0" y="${n(c + t * r - r * 0.13)}" width="${BALL}" height="${n(r * 0.26)}" fill="${accent}"/>`)
                        .join('') +
                        [-0.31, 0.31]
                            .map((t) => `<rect x="0" y="${n(c + t * r - r * 0.04)}" width="${BALL}" height="${n(r * 0.08)}" fill="${darken(core, 0.2)}"/>`)
                            .join('')
                );
                break;
            case 'TwoTone': {
                const half = `M${c},${n(c - r - 2)} C${n(c + r * 0.7)},${n(c - r * 0.5)} ${n(c - r * 0.7)},${n(c + r * 0.5)} ${c},${n(c + r + 2)} L${n(c + r + 2)},${n(c + r + 2)} L${n(c + r + 2)},${n(c - r - 2)} Z`;
                defs += radial(id('half'), [[0, lighten(accent, 0.3)], [0.7, accent], [1, darken(accent, 0.15)]], { r: 0.5 });
                body += clipped(`<rect x="0" y="0" width="${BALL}" height="${BALL}" fill="url(#${id('half')})" clip-path="url(#${id('halfClip')})"/>`);
                defs += `<clipPath id="${id('halfClip')}"><path d="${half}"/></clipPath>`;
                body += clipped(`<path d="${half}" fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="2"/>`);
                break;
            }
            case 'Glass':
                defs = clip + radial(id('glass'), [[0, core, 0.25], [0.75, core, 0.45], [1, lighten(core, 0.6), 0.95]], { r: 0.5 });
                body = `<circle cx="${c}" cy="${c}" r="${n(r)}" fill="url(#${id('glass')})"/>`;
                body += `<circle cx="${n(c + r * 0.3)}" cy="${n(c + r * 0.28)}" r="${n(r * 0.16)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.7" stroke-width="2"/>`;
                body += `<circle cx="${n(c - r * 0.22)}" cy="${n(c + r * 0.4)}" r="${n(r * 0.08)}" fill="#FFFFFF" fill-opacity="0.55"/>`;
                body += `<circle cx="${c}" cy="${c}" r="${n(r - 1.5)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.85" stroke-width="3"/>`;
                break;
            case 'Star':
                body += polygon(star(c, c + 1, 5, r * 0.78, r * 0.34), `fill="${accent}" stroke="${darken(core, 0.2)}" stroke-width="2.5" stroke-linejoin="round"`);
                body += `<circle cx="${c}" cy="${n(c + 1)}" r="${n(r * 0.12)}" fill="${core}"/>`;
                break;
            case 'Eye':
                defs += radial(id('iris'), [[0, lighten(accent, 0.35)], [0.65, accent], [1, darken(accent, 0.35)]], { r: 0.5 });
                body += `<circle cx="${n(c + 3)}" cy="${c}" r="${n(r * 0.52)}" fill="url(#${id('iris')})"/>`;
                body += `<circle cx="${n(c + 4)}" cy="${c}" r="${n(r * 0.24)}" fill="#101326"/>`;
                body += `<circle cx="${n(c - 1)}" cy="${n(c - 5)}" r="${n(r * 0.1)}" fill="#FFFFFF"/>`;
                break;
            case 'Planet': {
                // The body is the banded globe; the ring is drawn by the two ring sprites, behind and in front.
                const pr = r * 0.8;
                const pc = clip.replace(`r="${n(r)}"`, `r="${n(pr)}"`);
                const globe = ballBase(id, core, pr);
                defs = pc + globe.defs;
                body = globe.body;
                body += clipped(
                    [[-0.55, 0.16, 0.35], [-0.1, 0.1, 0.55], [0.35, 0.2, 0.4]]
                        .map(([t, hgt, a]) => `<rect x="0" y="${n(c + t * pr)}" width="${BALL}" height="${n(hgt * pr * 2)}" fill="${darken(core, 0.25)}" fill-opacity="${n(a)}"/>`)
                        .join('') +
                        `<rect x="0" y="${n(c - 0.32 * pr)}" width="${BALL}" height="${n(0.12 * pr)}" fill="${accent}" fill-opacity="0.6"/>`
                );
                break;
            }
        }
        return `<defs>${defs}</defs>${body}`;
    };
}

function drawBallShade(id) {
    const c = BALL / 2, r = BALL_R;
    const defs =
        radial(id('dark'), [[0, '#000000', 0], [0.55, '#000000', 0], [0.85, '#000000', 0.14], [1, '#000000', 0.3]], { cx: 0.4, cy: 0.38, r: 0.62 }) +
        radial(id('spec'), [[0, '#FFFFFF', 0.95], [0.35, '#FFFFFF', 0.6], [1, '#FFFFFF', 0]], { r: 0.5 }) +
        `<clipPath id="${id('clip')}"><circle cx="${c}" cy="${c}" r="${n(r)}"/></clipPath>`;
    return (
        `<defs>${defs}</defs><g clip-path="url(#${id('clip')})">` +
        `<circle cx="${c}" cy="${c}" r="${n(r)}" fill="url(#${id('dark')})"/>` +
        // rim light along the lower right edge
        `<circle cx="${n(c - 4)}" cy="${n(c - 4)}" r="${n(r + 2)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.22" stroke-width="3" transform="translate(${n(4)},${n(4)})"/>` +
        `<path d="M${n(c + r * 0.95)},${n(c + r * 0.1)} A${n(r)},${n(r)} 0 0 1 ${n(c + r * 0.1)},${n(c + r * 0.95)}" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="2.5" stroke-linecap="round"/>` +
        `</g>` +
        `<ellipse cx="${n(c - r * 0.36)}" cy="${n(c - r * 0.4)}" rx="${n(r * 0.34)}" ry="${n(r * 0.24)}" fill="url(#${id('spec')})" transform="rotate(-35 ${n(c - r * 0.36)} ${n(c - r * 0.4)})"/>` +
        `<circle cx="${n(c - r * 0.42)}" cy="${n(c - r * 0.44)}" r="${n(r * 0.09)}" fill="#FFFFFF"/>`
    );
}

// The planet's ring, split along its long axis: the far half goes behind the globe, the near half over it.
const RING_W = 96, RING_H = 28;
function drawRing(front) {
    return (id) => {
        const c = RING_W / 2, cy = RING_H / 2, rx = 44, ry = 10;
        const defs =
            linear(id('ring'), [[0, '#B8743A'], [0.3, '#FFE3B8'], [0.7, '#FFF3DC'], [1, '#C98A4A']], [0, 0, 1, 0]) +
            `<clipPath id="${id('half')}"><rect x="0" y="${front ? cy : 0}" width="${RING_W}" height="${cy}"/></clipPath>`;
        return (
            `<defs>${defs}</defs><g clip-path="url(#${id('half')})">` +
            `<ellipse cx="${c}" cy="${cy}" rx="${rx}" ry="${ry}" fill="none" stroke="url(#${id('ring')})" stroke-width="5"/>` +
            `<ellipse cx="${c}" cy="${cy}" rx="${rx - 5}" ry="${ry - 3}" fill="none" stroke="#FFE3B8" stroke-opacity="${front ? 0.7 : 0.4}" stroke-width="1.5"/>` +
            `</g>`
        );
    };
}

// ---------------------------------------------------------------------------------------------------------
// Pickups: small faceted gems, bright edges, a sparkle.

const GEM = 44;
const PICKUPS = [
    ['Diamond', '#FFD34D'],
    ['Crystal', '#6FE8FF'],
    ['Heart', '#FF7AB8'],
    ['Leaf', '#7CF08A'],
    ['Flame', '#FF9A3D'],
    ['Moon', '#D8C8FF'],
];

function sparkle(x, y, s) {
    return polygon(star(x, y, 4, s, s * 0.28, -90), 'fill="#FFFFFF"');
}

function drawGem(name, color) {
    return (id) => {
        const c = GEM / 2;
        const light = lighten(color, 0.55), mid = color, dark = darken(color, 0.3), deep = darken(color, 0.5);
        const edge = `stroke="${lighten(color, 0.75)}" stroke-width="1.5" stroke-linejoin="round"`;
        let defs = '', body = '';
        switch (name) {
            case 'Diamond': {
                const t = [c, 3], r = [40, c], b = [c, 41], l = [4, c], m = [c, c];
                body += polygon([t, m, l], `fill="${light}"`) + polygon([t, r, m], `fill="${mid}"`);
                body += polygon([l, m, b], `fill="${dark}"`) + polygon([m, r, b], `fill="${deep}"`);
                body += polygon([[c, 12], [c + 9, c], [c, 32], [c - 9, c]], `fill="${lighten(color, 0.3)}" fill-opacity="0.8"`);
                body += polygon([t, r, b, l], `fill="none" ${edge}`);
                body += sparkle(15, 14, 6);
                break;
            }
            case 'Crystal': {
                const p = [[c, 2], [33, 11], [33, 33], [c, 42], [11, 33], [11, 11]];
                body += polygon([p[0], [c, 11], p[5]], `fill="${light}"`) + polygon([p[0], p[1], [c, 11]], `fill="${mid}"`);
                body += polygon([p[5], [c, 11], [c, 33], p[4]], `fill="${lighten(color, 0.25)}"`);
                body += polygon([[c, 11], p[1], p[2], [c, 33]], `fill="${dark}"`);
                body += polygon([p[4], [c, 33], p[3]], `fill="${dark}"`) + polygon([[c, 33], p[2], p[3]], `fill="${deep}"`);
                body += polygon(p, `fill="none" ${edge}`);
                body += sparkle(16, 12, 5.5);
                break;
            }
            case 'Heart': {
                defs += radial(id('g'), [[0, light], [0.55, mid], [1, dark]], { cx: 0.35, cy: 0.3, r: 0.75 });
                const d = `M${c},39 C8,28 2,18 8,10 C13,4 20,5 ${c},12 C24,5 31,4 36,10 C42,18 36,28 ${c},39 Z`;
                body += `<path d="${d}" fill="url(#${id('g')})" ${edge}/>`;
                body += `<ellipse cx="13.5" cy="14" rx="4" ry="2.6" fill="#FFFFFF" fill-opacity="0.85" transform="rotate(-40 13.5 14)"/>`;
                body += sparkle(31, 12, 4.5);
                break;
            }
            case 'Leaf': {
                defs += linear(id('g'), [[0, light], [0.5, mid], [1, dark]], [0, 0, 1, 1]);
                body += `<g transform="rotate(-40 ${c} ${c})">`;
                body += `<path d="M${c},2 C38,12 38,32 ${c},42 C6,32 6,12 ${c},2 Z" fill="url(#${id('g')})" ${edge}/>`;
                body += `<path d="M${c},6 L${c},40" stroke="${deep}" stroke-width="1.6" stroke-linecap="round"/>`;
                for (const y of [14, 21, 28])
                    body += `<path d="M${c},${y + 4} L${c - 7},${y}" stroke="${deep}" stroke-width="1.2" stroke-linecap="round"/>` +
                        `<path d="M${c},${y + 4} L${c + 7},${y}" stroke="${deep}" stroke-width="1.2" stroke-linecap="round"/>`;
                body += `</g>`;
                body += sparkle(13, 12, 4.5);
                break;
            }
            case 'Flame': {
                defs += linear(id('g'), [[0, '#FFE27A'], [0.55, mid], [1, darken(color, 0.25)]], [0, 1, 0, 0]);
                defs += linear(id('h'), [[0, '#FFFFFF'], [1, '#FFF1B0']], [0, 1, 0, 0]);
                body += `<path d="M${c},2 C30,12 38,20 36,29 C34,37 28,42 ${c},42 C16,42 10,37 8,29 C7,22 12,18 15,12 C16,18 18,20 20,21 C20,14 18,8 ${c},2 Z" fill="url(#${id('g')})" ${edge}/>`;
                body += `<path d="M${c},18 C27,24 31,29 29,34 C28,38 25,40 ${c},40 C19,40 16,38 15,34 C14,29 18,25 ${c},18 Z" fill="url(#${id('h')})"/>`;
                break;
            }
            case 'Moon': {
                defs += radial(id('g'), [[0, '#FFFFFF'], [0.5, mid], [1, dark]], { cx: 0.3, cy: 0.35, r: 0.8 });
                const d = `M28,4 A18,18 0 1 0 40,32 A14,14 0 1 1 28,4 Z`;
                body += `<path d="${d}" fill="url(#${id('g')})" ${edge}/>`;
                body += `<circle cx="14" cy="26" r="2.6" fill="${dark}" fill-opacity="0.5"/>`;
                body += `<circle cx="20" cy="34" r="1.8" fill="${dark}" fill-opacity="0.5"/>`;
                body += sparkle(36, 9, 4.5);
                break;
            }
        }
        return `<defs>${defs}</defs>${body}`;
    };
}

// ---------------------------------------------------------------------------------------------------------
// Pillar blocks, drawn light and neutral so the level's tint colours them: a 4 px darker edge, a highlight
// bevel on the left, a shade bevel on the right. The cap is the block's end (rounded corners, lit rim),
// the body strip is stretched along the rest; its rows are all alike, so stretching keeps it crisp.

const BLOCK_W = 48, CAP_H = 40, BODY_H = 8;
const EDGE = '#6E7392';
// Across the face (40 px inside the edges): a lit strip, a fine line, the face, and a shade bevel on the
// right. The block is drawn opaque: the face's grey under the level's tint gives the tint at 90% over the
// edge colour.
function blockProfile(id) {
    return linear(
        id('face'),
        [[0, '#FFFFFF'], [0.11, '#FFFFFF'], [0.12, '#DCE0EA'], [0.15, '#F3F4F8'], [0.72, '#F3F4F8'], [0.85, '#DADDE6'], [1, '#C2C7D4']],
        [0, 0, 1, 0]
    );
}
function drawBlockBody(id) {
    const e = 4;
    return (
        `<defs>${blockProfile(id)}</defs>` +
        `<rect x="0" y="${-PAD}" width="${BLOCK_W}" height="${BODY_H + 2 * PAD}" fill="${EDGE}"/>` +
        `<rect x="${e}" y="${-PAD}" width="${BLOCK_W - 2 * e}" height="${BODY_H + 2 * PAD}" fill="url(#${id('face')})"/>`
    );
}
// The rounded end is at the bottom of the picture; the straight side at the top continues the body.
function drawBlockCap(id) {
    const e = 4, r = 12, w = BLOCK_W, h = CAP_H;
    const outer = `M0,${-PAD} L${w},${-PAD} L${w},${h - r} Q${w},${h} ${w - r},${h} L${r},${h} Q0,${h} 0,${h - r} Z`;
    const ri = r - e;
    const inner = `M${e},${-PAD} L${w - e},${-PAD} L${w - e},${h - e - ri} Q${w - e},${h - e} ${w - e - ri},${h - e} L${e + ri},${h - e} Q${e},${h - e} ${e},${h - e - ri} Z`;
    const defs = blockProfile(id) + linear(id('rim'), [[0, '#FFFFFF', 0], [1, '#FFFFFF', 0.9]], [0, 0, 0, 1]);
    return (
        `<defs>${defs}</defs>` +
        `<path d="${outer}" fill="${EDGE}"/>` +
        `<path d="${inner}" fill="url(#${id('face')})"/>` +
        `<rect x="${e + 3}" y="${h - e - 9}" width="${w - 2 * e - 6}" height="5" rx="2.5" fill="url(#${id('rim')})" fill-opacity="0.9"/>`
    );
}

// ---------------------------------------------------------------------------------------------------------
// Small world pieces.

function drawAnchor(id) {
    const c = 16;
    const defs = radial(id('metal'), [[0, '#E9EDFF'], [0.6, '#8F9AD0'], [1, '#4B548C']], { cx: 0.38, cy: 0.32, r: 0.7 });
    return (
        `<defs>${defs}</defs>` +
        `<circle cx="${c}" cy="${c}" r="12.5" fill="none" stroke="#2A3060" stroke-opacity="0.5" stroke-width="6"/>` +
        `<circle cx="${c}" cy="${c}" r="11" fill="none" stroke="url(#${id('metal')})" stroke-width="5"/>` +
        `<circle cx="${c}" cy="${c}" r="5.5" fill="#FFFFFF"/>` +
        `<circle cx="${c - 1.5}" cy="${c - 1.5}" r="2" fill="#FFFFFF" stroke="#C9D2FF" stroke-width="1"/>`
    );
}
// Sparks are tinted with the pickup's colour: a white twinkle with a soft centre.
function drawSpark(id) {
    const defs = radial(id('c'), [[0, '#FFFFFF'], [0.5, '#FFFFFF', 0.8], [1, '#FFFFFF', 0]]);
    return `<defs>${defs}</defs>` + polygon(star(8, 8, 4, 7.5, 2, -90), 'fill="#FFFFFF" fill-opacity="0.9"') + `<circle cx="8" cy="8" r="4" fill="url(#${id('c')})"/>`;
}
// A shard of the broken ball, tinted with the die colour.
function drawShard() {
    return (
        polygon([[9, 1], [17, 13], [6, 17], [1, 8]], 'fill="#E6E6E6"') +
        polygon([[9, 1], [17, 13], [9, 9]], 'fill="#FFFFFF"') +
        polygon([[1, 8], [9, 9], [6, 17]], 'fill="#B8B8B8"') +
        polygon([[9, 1], [17, 13], [6, 17], [1, 8]], 'fill="none" stroke="#FFFFFF" stroke-width="1" stroke-linejoin="round"')
    );
}

// ---------------------------------------------------------------------------------------------------------
// Glows, white so the renderer's colour tints them; drawn additively.

function drawSoftGlow(id) {
    const defs = radial(id('g'), [[0, '#FFFFFF', 1], [0.2, '#FFFFFF', 0.7], [0.45, '#FFFFFF', 0.3], [0.7, '#FFFFFF', 0.1], [1, '#FFFFFF', 0]]);
    return `<defs>${defs}</defs><circle cx="32" cy="32" r="32" fill="url(#${id('g')})"/>`;
}
// The ball's halo: strong just outside a ball half its size, so the ball stands out as the brightest thing.
function drawHalo(id) {
    const defs = radial(id('g'), [[0, '#FFFFFF', 1], [0.48, '#FFFFFF', 0.95], [0.56, '#FFFFFF', 0.55], [0.7, '#FFFFFF', 0.22], [0.85, '#FFFFFF', 0.07], [1, '#FFFFFF', 0]]);
    return `<defs>${defs}</defs><circle cx="32" cy="32" r="32" fill="url(#${id('g')})"/>`;
}
function drawRingGlow(id) {
    const defs = radial(id('g'), [[0, '#FFFFFF', 0], [0.45, '#FFFFFF', 0.05], [0.68, '#FFFFFF', 0.75], [0.78, '#FFFFFF', 0.4], [1, '#FFFFFF', 0]]);
    return `<defs>${defs}</defs><circle cx="32" cy="32" r="32" fill="url(#${id('g')})"/>`;
}
function drawCorona(id) {
    const c = 48;
    const defs =
        radial(id('core'), [[0, '#FFFFFF', 0.9], [0.35, '#FFFFFF', 0.35], [1, '#FFFFFF', 0]]) +
        radial(id('ray'), [[0, '#FFFFFF', 0.8], [0.4, '#FFFFFF', 0.35], [1, '#FFFFFF', 0]]);
    let rays = '';
    for (let i = 0; i < 12; ++i) {
        const a = (i * 30 * Math.PI) / 180, len = i % 2 === 0 ? 46 : 34, w = 3.2;
        const tip = [c + len * Math.cos(a), c + len * Math.sin(a)];
        const side = (s) => [c + w * Math.cos(a + (s * Math.PI) / 2), c + w * Math.sin(a + (s * Math.PI) / 2)];
        rays += polygon([side(1), tip, side(-1)], `fill="url(#${id('ray')})"`);
    }
    return `<defs>${defs}</defs><g>${rays}</g><circle cx="${c}" cy="${c}" r="${c}" fill="url(#${id('core')})"/>`;
}
// The boost's comet tail: bright at its head on the right, fading to the left.
function drawTrail(id) {
    const w = 128, h = 32;
    const defs =
        linear(id('len'), [[0, '#FFFFFF', 0], [0.6, '#FFFFFF', 0.45], [0.92, '#FFFFFF', 1], [1, '#FFFFFF', 0]], [0, 0, 1, 0]) +
        linear(id('across'), [[0, '#000000'], [0.5, '#FFFFFF'], [1, '#000000']], [0, 0, 0, 1]) +
        `<mask id="${id('m')}" maskUnits="userSpaceOnUse" x="0" y="0" width="${w}" height="${h}"><rect width="${w}" height="${h}" fill="url(#${id('across')})"/></mask>`;
    return `<defs>${defs}</defs><rect width="${w}" height="${h}" fill="url(#${id('len')})" mask="url(#${id('m')})"/>`;
}
// The level line's glow: soft to both sides, the same along its length (stretched upright).
function drawLineGlow(id) {
    const defs = linear(id('g'), [[0, '#FFFFFF', 0], [0.5, '#FFFFFF', 1], [1, '#FFFFFF', 0]], [0, 0, 1, 0]);
    return `<defs>${defs}</defs><rect x="0" y="${-PAD}" width="32" height="${8 + 2 * PAD}" fill="url(#${id('g')})"/>`;
}

// ---------------------------------------------------------------------------------------------------------
// Backgrounds: the sky of each level scene (dark at the bottom) with a faint starfield, and the two layers of
// soft scenery (far and near) that tile sideways.

const LEVELS = [
    { sky: ['#141B3A', '#2C2F6B'], far: '#252A5E', near: '#1B2048', kind: 'hills' },
    { sky: ['#2A1438', '#5B2A6E'], far: '#4A2160', near: '#33173F', kind: 'clouds' },
    { sky: ['#0C2A33', '#17545E'], far: '#12434C', near: '#0D3139', kind: 'peaks' },
];
// Half the screen's size: a smooth gradient loses nothing, and the picture decodes four times faster than
// at full size; its stars are soft dots.
const SKY_W = 360, SKY_H = 640;

function drawSky(level) {
    return (id) => {
        const L = LEVELS[level];
        const rand = lcg(7919 * (level + 1));
        const defs =
            linear(id('sky'), [[0, L.sky[1]], [1, L.sky[0]]], [0, 0, 0, 1]) +
            radial(id('star'), [[0, '#FFFFFF', 0.9], [0.3, '#FFFFFF', 0.45], [1, '#FFFFFF', 0]]);
        let s = `<rect x="${-PAD}" y="${-PAD}" width="${SKY_W + 2 * PAD}" height="${SKY_H + 2 * PAD}" fill="url(#${id('sky')})"/>`;
        for (let i = 0; i < 150; ++i) {
            const x = rand() * SKY_W, y = Math.pow(rand(), 1.35) * SKY_H, big = rand();
            const a = 0.18 + 0.4 * rand();
            if (big > 0.95)
                s += `<circle cx="${n(x)}" cy="${n(y)}" r="3" fill="url(#${id('star')})"/><circle cx="${n(x)}" cy="${n(y)}" r="0.8" fill="#FFFFFF" fill-opacity="0.9"/>`;
            else s += `<circle cx="${n(x)}" cy="${n(y)}" r="${n(0.45 + 0.45 * rand())}" fill="#FFFFFF" fill-opacity="${n(a + 0.15)}"/>`;
        }
        return `<defs>${defs}</defs>${s}`;
    };
}

// Soft shapes lose nothing drawn at their on-screen size: the scenery is at 1x.
const SCENE_PPU = PPU / 2;
const SCENE_W = Math.round(16 * SCENE_PPU), FAR_H = Math.round(7 * SCENE_PPU), NEAR_H = Math.round(4.5 * SCENE_PPU);

// The top edge of a layer as a periodic function of x, so tiles meet without a seam.
function ridge(kind, near, x, w, h) {
    const t = (2 * Math.PI * x) / w, k = near ? 1.7 : 0;
    switch (kind) {
        case 'hills':
            return h * (near ? 0.42 : 0.34) - h * (0.16 * Math.sin(t + k) + 0.09 * Math.sin(2 * t + 1 + k) + 0.05 * Math.sin(3 * t + 2));
        case 'clouds': {
            // puffs: the highest of a row of overlapping circles, measured around the tile so it wraps
            let top = h;
            const count = near ? 5 : 4, step = w / count;
            for (let i = 0; i < count; ++i) {
                const cx = (i + 0.5 + (near ? 0.3 : 0)) * step, r = step * (0.62 + 0.14 * Math.sin(i * 2.1 + k));
                const dx = ((((x - cx) % w) + 1.5 * w) % w) - w / 2;
                if (Math.abs(dx) < r) top = Math.min(top, h * (near ? 0.68 : 0.58) - Math.sqrt(r * r - dx * dx) * 0.5);
            }
            return Math.max(top, h * 0.04);
        }
        default: {
            // peaks with soft tops
            const p = 0.5 - 0.5 * Math.cos(3 * t + k);
            const q = 0.5 - 0.5 * Math.cos(5 * t + 2 + k);
            return h * (near ? 0.35 : 0.2) + h * 0.5 * (1 - Math.pow(p, 1.6)) * 0.75 + h * 0.12 * q;
        }
    }
}

function drawScenery(level, near) {
    return (id) => {
        const L = LEVELS[level];
        const w = SCENE_W, h = near ? NEAR_H : FAR_H;
        const color = near ? L.near : L.far;
        const pts = [];
        for (let x = -w; x <= 2 * w; x += 2) pts.push([x, ridge(L.kind, near, ((x % w) + w) % w, w, h)]);
        const top = pts.map(([x, y], i) => (i ? 'L' : 'M') + n(x) + ',' + n(y)).join(' ');
        const d = `${top} L${2 * w},${h + PAD} L${-w},${h + PAD} Z`;
        return (
            `<path d="${top}" fill="none" stroke="${color}" stroke-opacity="0.35" stroke-width="5"/>` +
            `<path d="${d}" fill="${color}"/>` +
            `<path d="${top}" fill="none" stroke="${lighten(color, 0.3)}" stroke-opacity="${near ? 0.45 : 0.3}" stroke-width="1.5"/>`
        );
    };
}

// ---------------------------------------------------------------------------------------------------------
// Atlases: sprites packed in rows in the order given.

function sprite(name, w, h, draw, pivot = [0.5, 0.5]) {
    return { name, w, h, draw, pivot };
}

const ATLASES = [
    {
        name: 'GameSprites',
        width: 512,
        sprites: [
            ...BALLS.map(([name, core, accent]) => sprite('Ball/' + name, BALL, BALL, drawBall(name, core, accent))),
            sprite('Ball/Shade', BALL, BALL, drawBallShade),
            sprite('Ball/PlanetRingBack', RING_W, RING_H, drawRing(false)),
            sprite('Ball/PlanetRingFront', RING_W, RING_H, drawRing(true)),
            ...PICKUPS.map(([name, color]) => sprite('Pickup/' + name, GEM, GEM, drawGem(name, color))),
            sprite('Block/Cap', BLOCK_W, CAP_H, drawBlockCap, [0.5, 1]),
            sprite('Block/Body', BLOCK_W, BODY_H, drawBlockBody, [0.5, 0]),
            sprite('Anchor', 32, 32, drawAnchor),
            sprite('Spark', 16, 16, drawSpark),
            sprite('Shard', 18, 18, drawShard),
        ],
    },
    {
        name: 'GameGlows',
        width: 256,
        sprites: [
            sprite('Glow/Soft', 64, 64, drawSoftGlow),
            sprite('Glow/Ring', 64, 64, drawRingGlow),
            sprite('Glow/Halo', 64, 64, drawHalo),
            sprite('Glow/Corona', 96, 96, drawCorona),
            sprite('Glow/Trail', 128, 32, drawTrail),
            sprite('Glow/Line', 32, 8, drawLineGlow),
        ],
    },
    {
        name: 'Sky',
        width: 3 * (SKY_W + 2 * PAD),
        ppu: PPU / 4,
        sprites: LEVELS.map((_, i) => sprite('Sky/Level' + (i + 1), SKY_W, SKY_H, drawSky(i))),
    },
    {
        name: 'Scenery',
        width: 2 * (SCENE_W + 2 * PAD),
        ppu: SCENE_PPU,
        sprites: LEVELS.flatMap((_, i) => [
            sprite(`Scenery/Level${i + 1}Far`, SCENE_W, FAR_H, drawScenery(i, false), [0.5, 0]),
            sprite(`Scenery/Level${i + 1}Near`, SCENE_W, NEAR_H, drawScenery(i, true), [0.5, 0]),
        ]),
    },
];

function pack(atlas) {
    let x = 0, y = 0, rowH = 0;
    for (const s of atlas.sprites) {
        const cw = s.w + 2 * PAD, ch = s.h + 2 * PAD;
        if (x + cw > atlas.width) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        s.x = x + PAD;
        s.y = y + PAD;
        x += cw;
        rowH = Math.max(rowH, ch);
    }
    return Math.ceil((y + rowH) / 4) * 4;
}

function build(atlas, work) {
    const height = pack(atlas);
    let body = '';
    atlas.sprites.forEach((s, i) => {
        const id = (name) => `s${i}_${name}`;
        body +=
            `<clipPath id="${id('cell')}"><rect x="${-PAD}" y="${-PAD}" width="${s.w + 2 * PAD}" height="${s.h + 2 * PAD}"/></clipPath>` +
            `<g transform="translate(${s.x},${s.y})"><g clip-path="url(#${id('cell')})">${s.draw(id)}</g></g>\n`;
    });
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${atlas.width}" height="${height}" viewBox="0 0 ${atlas.width} ${height}">\n${body}</svg>\n`;
    const svgFile = path.join(work, atlas.name + '.svg');
    fs.writeFileSync(svgFile, svg);
    const png = path.join(OUT, atlas.name + '.png');
    execFileSync('rsvg-convert', ['--format=png', `--width=${atlas.width}`, `--height=${height}`, svgFile, '--output', png]);
    const manifest = {
        picture: atlas.name + '.png',
        width: atlas.width,
        height,
        sprites: Object.fromEntries(
            atlas.sprites.map((s) => [
                s.name,
                { x: s.x, y: s.y, width: s.w, height: s.h, pivot: s.pivot, pixelsPerUnit: atlas.ppu || PPU },
            ])
        ),
    };
    fs.writeFileSync(path.join(OUT, atlas.name + '.json'), JSON.stringify(manifest, null, 1) + '\n');
    return `${atlas.name}: ${atlas.width} x ${height}, ${atlas.sprites.length} sprites, ${fs.statSync(png).size} bytes`;
}

// Renders these atlases (the other generators of tools/pictures build theirs with it).
function buildAll(atlases) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tetherorb-pictures-'));
    try {
        for (const atlas of atlases) console.log(build(atlas, work));
    } finally {
        if (!process.env.KEEP_SVG) fs.rmSync(work, { recursive: true, force: true });
        else console.log('SVG kept in ' + work);
    }
}

module.exports = { n, mix, lighten, darken, radial, linear, polygon, star, sprite, buildAll,
                   BALL, BALLS, drawBall, drawBallShade, GEM, PICKUPS, drawGem };

if (require.main === module) buildAll(ATLASES);
