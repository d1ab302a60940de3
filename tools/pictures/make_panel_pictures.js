#!/usr/bin/env node
// Draws the pictures of the start screen's panels as SVG with fixed parameters and renders them, with the
// atlas builder of make_pictures.js, into assets/Tetherorb/Res/Textures/Panels.png and Panels.json:
//
//   - the shop cells' looks: "Ball/<Skin>Locked" and "Ball/<Skin>Select" for every ball skin,
//     "Pickup/<Look>Locked" and "Pickup/<Look>Select" for every pickup look (the item on its tile, dimmed
//     while not owned, lit when owned), the way badges, the progress bar fills, the coin and the marker;
//   - the leaderboard's medals for places 1 to 3;
//   - the country picker's tabs, tick and the stand-in flag for a country without one;
//   - the settings' switches, on and off, and the panels' close cross.
//
//   node tools/pictures/make_panel_pictures.js
//
// No clock and no random source: running it again writes the same bytes. Pictures are drawn at 1.5 times
// their size on screen at 720 x 1280 (their size at 1080 x 1920), except the 28 cell tiles, drawn at it,
// which keeps the atlas small.
'use strict';

const P = require('./make_pictures.js');
const { n, lighten, darken, radial, linear, polygon, star, sprite } = P;

const S = 1.5; // pixels of the picture per pixel on screen at 720 x 1280
const px = (v) => Math.round(v * S);

// ---------------------------------------------------------------------------------------------------------
// Shop cells: a rounded tile with the item on it.

const T = 1; // the tiles' pixels per pixel on screen
const TILE = 136 * T;
const TILE_R = 18 * T;

function tile(id, owned) {
    const top = owned ? '#4A52A8' : '#262C5E', bottom = owned ? '#2E3478' : '#1A1F45';
    const defs = linear(id('tile'), [[0, top], [1, bottom]], [0, 0, 0, 1]) +
        (owned ? radial(id('halo'), [[0, '#FFFFFF', 0.28], [0.6, '#FFFFFF', 0.08], [1, '#FFFFFF', 0]]) : '');
    let body = `<rect x="1" y="1" width="${TILE - 2}" height="${TILE - 2}" rx="${TILE_R}" fill="url(#${id('tile')})"/>`;
    body += `<rect x="2" y="2" width="${TILE - 4}" height="${TILE - 4}" rx="${TILE_R - 1}" fill="none" ` +
        `stroke="${owned ? '#B8C0FF' : '#3A4180'}" stroke-opacity="${owned ? 0.7 : 0.9}" stroke-width="3"/>`;
    if (owned) body += `<circle cx="${TILE / 2}" cy="${TILE / 2}" r="${n(TILE * 0.42)}" fill="url(#${id('halo')})"/>`;
    return { defs, body };
}

// The item drawn by `draw` (in a box of `box` pixels) on the tile, scaled to `size` pixels; dimmed while
// not owned.
function cell(draw, box, size, owned, shade) {
    return (id) => {
        const t = tile(id, owned);
        const k = size / box, at = (TILE - size) / 2;
        let item = draw(id);
        if (shade) item += shade(id);
        let body = t.body + `<g transform="translate(${n(at)},${n(at)}) scale(${n(k)})">${item}</g>`;
        if (!owned) {
            body += `<rect x="1" y="1" width="${TILE - 2}" height="${TILE - 2}" rx="${TILE_R}" fill="#0B0F24" fill-opacity="0.45"/>`;
            // A small padlock at the bottom left.
            const lx = 24 * T, ly = 108 * T;
            body += `<rect x="${n(lx - 9 * T)}" y="${n(ly - 6 * T)}" width="${18 * T}" height="${14 * T}" rx="${3 * T}" fill="#B8C0FF"/>`;
            body += `<path d="M${n(lx - 5.5 * T)},${n(ly - 6 * T)} v-${4 * T} a${5.5 * T},${5.5 * T} 0 0 1 ${11 * T},0 v${4 * T}" ` +
                `fill="none" stroke="#B8C0FF" stroke-width="${2.6 * T}"/>`;
        }
        return `<defs>${t.defs}</defs>${body}`;
    };
}

// ---------------------------------------------------------------------------------------------------------
// Badges, bars, coin, marker.

const BADGE = px(40);

function drawVideoBadge(id) {
    const c = BADGE / 2;
    return `<defs>${linear(id('g'), [[0, '#7AD7FF'], [1, '#3D7BFF']], [0, 0, 0, 1])}</defs>` +
        `<circle cx="${c}" cy="${c}" r="${n(c - 2)}" fill="url(#${id('g')})" stroke="#FFFFFF" stroke-width="${px(2)}"/>` +
        polygon([[c - px(5), c - px(8)], [c + px(9), c], [c - px(5), c + px(8)]], 'fill="#FFFFFF" stroke="#FFFFFF" stroke-linejoin="round" stroke-width="2"');
}

function coin(id, size) {
    const c = size / 2;
    return `<defs>${radial(id('coin'), [[0, '#FFF1A8'], [0.55, '#FFD34D'], [1, '#E09A1E']], { cx: 0.38, cy: 0.34, r: 0.7 })}</defs>` +
        `<circle cx="${c}" cy="${c}" r="${n(c - 2)}" fill="url(#${id('coin')})" stroke="#B86E10" stroke-width="${n(size * 0.05)}"/>` +
        `<circle cx="${c}" cy="${c}" r="${n(c * 0.62)}" fill="none" stroke="#FFF6C9" stroke-opacity="0.8" stroke-width="${n(size * 0.05)}"/>` +
        polygon(star(c, c, 4, c * 0.42, c * 0.14, -90), 'fill="#FFFFFF" fill-opacity="0.9"');
}

function drawBar(from, to) {
    return (id) => `<defs>${linear(id('g'), [[0, from], [1, to]], [0, 0, 1, 0])}</defs>` +
        `<rect x="0" y="0" width="${px(64)}" height="${px(10)}" rx="${px(5)}" fill="url(#${id('g')})"/>` +
        `<rect x="${px(4)}" y="${px(1.5)}" width="${px(56)}" height="${px(3)}" rx="${px(1.5)}" fill="#FFFFFF" fill-opacity="0.45"/>`;
}

const MARK_W = px(152), MARK_H = px(216);
function drawMarker(id) {
    const w = MARK_W, h = MARK_H, r = px(24);
    let body = `<defs>${linear(id('edge'), [[0, '#FFF3A0'], [1, '#FFB347']], [0, 0, 0, 1])}</defs>`;
    body += `<rect x="${px(3)}" y="${px(3)}" width="${w - px(6)}" height="${h - px(6)}" rx="${r}" fill="none" stroke="#FFEB5E" stroke-opacity="0.25" stroke-width="${px(6)}"/>`;
    body += `<rect x="${px(5)}" y="${px(5)}" width="${w - px(10)}" height="${h - px(10)}" rx="${r - px(2)}" fill="none" stroke="url(#${id('edge')})" stroke-width="${px(3.5)}"/>`;
    // The "equipped" check at the top left corner.
    const c = px(22);
    body += `<circle cx="${c}" cy="${c}" r="${px(15)}" fill="#FFEB5E" stroke="#1C2146" stroke-width="${px(2)}"/>`;
    body += `<path d="M${c - px(7)},${c} l${px(5)},${px(5)} l${px(9)},-${px(10)}" fill="none" stroke="#1C2146" stroke-width="${px(3.2)}" stroke-linecap="round" stroke-linejoin="round"/>`;
    return body;
}

// ---------------------------------------------------------------------------------------------------------
// Medals: a ribbon and a disc with the place.

const MEDAL = px(64);
const MEDALS = [
    ['#FFE27A', '#FFC21A', '#B07A00', '#FF5E5E'],
    ['#F4F7FF', '#C6CEE6', '#7C86A6', '#5E8BFF'],
    ['#F5C08A', '#D9874A', '#8A4A1C', '#62C46A'],
];
function drawMedal(place) {
    return (id) => {
        const [light, mid, dark, ribbon] = MEDALS[place - 1];
        const c = MEDAL / 2, r = px(22), cy = px(38);
        let body = `<defs>${radial(id('disc'), [[0, light], [0.6, mid], [1, dark]], { cx: 0.38, cy: 0.32, r: 0.75 })}</defs>`;
        body += polygon([[c - px(16), 0], [c - px(4), 0], [c + px(6), cy - px(14)], [c - px(6), cy - px(14)]], `fill="${ribbon}"`);
        body += polygon([[c + px(4), 0], [c + px(16), 0], [c + px(6), cy - px(14)], [c - px(6), cy - px(14)]], `fill="${darken(ribbon, 0.2)}"`);
        body += `<circle cx="${c}" cy="${cy}" r="${r}" fill="url(#${id('disc')})" stroke="${dark}" stroke-width="${px(2)}"/>`;
        body += `<circle cx="${c}" cy="${cy}" r="${n(r * 0.74)}" fill="none" stroke="${lighten(light, 0.4)}" stroke-opacity="0.8" stroke-width="${px(1.5)}"/>`;
        body += `<text x="${c}" y="${n(cy + px(8.5))}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" ` +
            `font-size="${px(24)}" fill="${darken(dark, 0.25)}">${place}</text>`;
        return body;
    };
}

// ---------------------------------------------------------------------------------------------------------
// Country picker: tabs, tick, the stand-in flag.

const TAB_W = px(116), TAB_H = px(72);
function drawTab(selected) {
    return (id) => {
        const [top, bottom] = selected ? ['#FF8A3D', '#FF5E3A'] : ['#3A4180', '#30376E'];
        return `<defs>${linear(id('g'), [[0, top], [1, bottom]], [0, 0, 0, 1])}</defs>` +
            `<rect x="1" y="1" width="${TAB_W - 2}" height="${TAB_H - 2}" rx="${px(20)}" fill="url(#${id('g')})"/>` +
            `<rect x="${px(6)}" y="${px(3)}" width="${TAB_W - px(12)}" height="${px(8)}" rx="${px(4)}" fill="#FFFFFF" fill-opacity="${selected ? 0.3 : 0.1}"/>`;
    };
}

const TICK = px(44);
function drawTick(id) {
    const c = TICK / 2;
    return `<defs>${linear(id('g'), [[0, '#8AF08F'], [1, '#2FB446']], [0, 0, 0, 1])}</defs>` +
        `<circle cx="${c}" cy="${c}" r="${n(c - 2)}" fill="url(#${id('g')})" stroke="#FFFFFF" stroke-width="${px(2.5)}"/>` +
        `<path d="M${c - px(9)},${c} l${px(6)},${px(6.5)} l${px(11)},-${px(13)}" fill="none" stroke="#FFFFFF" stroke-width="${px(4)}" stroke-linecap="round" stroke-linejoin="round"/>`;
}

const FLAG_W = 64, FLAG_H = 48; // the size the flags are rendered at
function drawUnknownFlag(id) {
    return `<defs>${linear(id('g'), [[0, '#8A92C2'], [1, '#5C6494']], [0, 0, 0, 1])}</defs>` +
        `<rect x="0" y="0" width="${FLAG_W}" height="${FLAG_H}" rx="4" fill="url(#${id('g')})"/>` +
        `<text x="${FLAG_W / 2}" y="34" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="28" fill="#FFFFFF">?</text>`;
}

// ---------------------------------------------------------------------------------------------------------
// Settings switches and the close cross.

const SW_W = px(144), SW_H = px(88);
function speaker(x, y, s) {
    return polygon([[x - s * 0.55, y - s * 0.22], [x - s * 0.25, y - s * 0.22], [x + s * 0.1, y - s * 0.5],
                    [x + s * 0.1, y + s * 0.5], [x - s * 0.25, y + s * 0.22], [x - s * 0.55, y + s * 0.22]],
                   'fill="#1C2146" stroke="#1C2146" stroke-linejoin="round" stroke-width="2"');
}
function waves(x, y, s) {
    return [0.3, 0.55].map((k) => `<path d="M${n(x + s * k)},${n(y - s * k)} a${n(s * k * 1.2)},${n(s * k * 1.2)} 0 0 1 0,${n(s * k * 2)}" ` +
        `fill="none" stroke="#1C2146" stroke-width="${px(2.6)}" stroke-linecap="round"/>`).join('');
}
function phone(x, y, s) {
    let body = `<rect x="${n(x - s * 0.28)}" y="${n(y - s * 0.48)}" width="${n(s * 0.56)}" height="${n(s * 0.96)}" rx="${n(s * 0.1)}" fill="#1C2146"/>`;
    body += `<rect x="${n(x - s * 0.18)}" y="${n(y - s * 0.34)}" width="${n(s * 0.36)}" height="${n(s * 0.56)}" rx="${n(s * 0.04)}" fill="#FFFFFF" fill-opacity="0.85"/>`;
    return body;
}
function buzz(x, y, s) {
    return [-1, 1].map((d) => `<path d="M${n(x + d * s * 0.45)},${n(y - s * 0.3)} l${n(d * s * 0.12)},${n(s * 0.15)} l${n(-d * s * 0.12)},${n(s * 0.15)} l${n(d * s * 0.12)},${n(s * 0.15)}" ` +
        `fill="none" stroke="#1C2146" stroke-width="${px(2.4)}" stroke-linecap="round" stroke-linejoin="round"/>`).join('');
}
function drawSwitch(kind, on) {
    return (id) => {
        const [top, bottom] = on ? ['#FF8A3D', '#FF5E3A'] : ['#3A4180', '#2C3266'];
        const h = px(60), y = (SW_H - h) / 2, r = h / 2;
        let body = `<defs>${linear(id('g'), [[0, top], [1, bottom]], [0, 0, 0, 1])}</defs>`;
        body += `<rect x="${px(4)}" y="${n(y)}" width="${SW_W - px(8)}" height="${h}" rx="${n(r)}" fill="url(#${id('g')})" stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="${px(2)}"/>`;
        const kx = on ? SW_W - px(4) - r : px(4) + r, ky = SW_H / 2, kr = r - px(5);
        body += `<circle cx="${n(kx)}" cy="${n(ky + px(2))}" r="${n(kr)}" fill="#000000" fill-opacity="0.25"/>`;
        body += `<circle cx="${n(kx)}" cy="${n(ky)}" r="${n(kr)}" fill="#FFFFFF"/>`;
        const s = kr * 1.1;
        if (kind === 'Sound') body += speaker(kx - s * 0.12, ky, s) + (on ? waves(kx - s * 0.1, ky, s * 0.55) : '');
        else body += phone(kx, ky, s) + (on ? buzz(kx, ky, s) : '');
        if (!on) body += `<path d="M${n(kx - kr * 0.6)},${n(ky - kr * 0.6)} L${n(kx + kr * 0.6)},${n(ky + kr * 0.6)}" stroke="#FF5E3A" stroke-width="${px(3.5)}" stroke-linecap="round"/>`;
        // The word on the free side of the track.
        const tx = on ? px(4) + (SW_W - px(8) - 2 * r) / 2 + px(4) : SW_W - px(4) - (SW_W - px(8) - 2 * r) / 2 - px(4);
        body += `<text x="${n(tx)}" y="${n(ky + px(7))}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" ` +
            `font-size="${px(19)}" fill="#FFFFFF" fill-opacity="${on ? 1 : 0.7}">${on ? 'ON' : 'OFF'}</text>`;
        return body;
    };
}

const CROSS = px(40);
function drawClose() {
    const a = px(10), b = CROSS - px(10);
    return `<path d="M${a},${a} L${b},${b} M${b},${a} L${a},${b}" stroke="#FFFFFF" stroke-width="${px(5)}" stroke-linecap="round"/>`;
}

// ---------------------------------------------------------------------------------------------------------

const balls = P.BALLS.flatMap(([name, core, accent]) => [false, true].map((owned) =>
    sprite(`Ball/${name}${owned ? 'Select' : 'Locked'}`, TILE, TILE,
           cell(P.drawBall(name, core, accent), P.BALL, 92 * T, owned, P.drawBallShade))));
const pickups = P.PICKUPS.flatMap(([name, color]) => [false, true].map((owned) =>
    sprite(`Pickup/${name}${owned ? 'Select' : 'Locked'}`, TILE, TILE,
           cell(P.drawGem(name, color), P.GEM, 84 * T, owned))));

P.buildAll([
    {
        name: 'Panels',
        width: 1024,
        sprites: [
            ...balls,
            ...pickups,
            sprite('Shop/TickVideo', BADGE, BADGE, drawVideoBadge),
            sprite('Shop/TickGold', BADGE, BADGE, (id) => coin(id, BADGE)),
            sprite('Shop/Coin', px(44), px(44), (id) => coin(id, px(44))),
            sprite('Shop/BarVideo', px(64), px(10), drawBar('#7AD7FF', '#3D7BFF')),
            sprite('Shop/BarGold', px(64), px(10), drawBar('#FFE27A', '#FF9A3D')),
            sprite('Shop/Marker', MARK_W, MARK_H, drawMarker),
            ...[1, 2, 3].map((place) => sprite('Medal/' + place, MEDAL, MEDAL, drawMedal(place))),
            sprite('Tab/Select', TAB_W, TAB_H, drawTab(true)),
            sprite('Tab/NoSelect', TAB_W, TAB_H, drawTab(false)),
            sprite('Country/Tick', TICK, TICK, drawTick),
            sprite('Flag/Unknown', FLAG_W, FLAG_H, drawUnknownFlag),
            ...['Sound', 'Vibration'].flatMap((kind) => [true, false].map((on) =>
                sprite(`Set/${kind}${on ? 'On' : 'Off'}`, SW_W, SW_H, drawSwitch(kind, on)))),
            sprite('Panel/Close', CROSS, CROSS, drawClose),
        ],
    },
]);
