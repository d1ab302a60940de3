// Writes the country table (CountryConfig.json) and the list of flags to render, from the npm packages
// countries-list (names, continents), i18n-iso-countries (Chinese names) and flag-icons (the flags).
//   node countries.js NODE_MODULES OUT_DIR   ->  OUT_DIR/Config/CountryConfig.json, and on stdout "id code" lines
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, out] = process.argv.slice(2);
const { countries } = require(path.join(modules, 'countries-list'));
const i18n = require(path.join(modules, 'i18n-iso-countries'));
i18n.registerLocale(require(path.join(modules, 'i18n-iso-countries/langs/zh.json')));

// The country screen has five tabs of at most 20 flags each; ID 0 is where a new player starts.
const picked = [
  'CN', 'JP', 'KR', 'IN', 'ID', 'TH', 'VN', 'MY', 'SG', 'PH', 'SA', 'AE', 'IL', 'TR',
  'GB', 'FR', 'DE', 'IT', 'ES', 'PT', 'NL', 'BE', 'CH', 'SE', 'NO', 'PL', 'RU', 'UA', 'GR', 'IE',
  'EG', 'NG', 'ZA', 'KE', 'MA', 'GH', 'ET', 'DZ', 'TN', 'SN',
  'US', 'CA', 'MX', 'BR', 'AR', 'CL', 'CO', 'PE', 'CU', 'JM', 'VE', 'UY',
  'AU', 'NZ', 'FJ', 'PG', 'WS',
];
const continentOf = { AS: 'Asia', EU: 'Europe', AF: 'Africa', NA: 'America', SA: 'America', OC: 'Oceania' };

const rows = picked.map((code, id) => {
  const c = countries[code];
  const continent = continentOf[Array.isArray(c.continent) ? c.continent[0] : c.continent];
  if (!continent) throw new Error(code + ': continent ' + c.continent + ' has no tab');
  return {
    ID: id,
    Country: i18n.getName(code, 'zh'),
    Continent: continent,
    ContryGrade: '',
    EnglishNameSimple: code,
    EnglishNameAll: c.name,
  };
});
const perContinent = {};
for (const r of rows) perContinent[r.Continent] = (perContinent[r.Continent] || 0) + 1;
for (const [k, n] of Object.entries(perContinent)) if (n > 20) throw new Error(k + ' has ' + n + ' countries; a tab shows 20');

fs.mkdirSync(path.join(out, 'Config'), { recursive: true });
fs.writeFileSync(path.join(out, 'Config', 'CountryConfig.json'), JSON.stringify(rows, null, 1) + '\n');
for (const r of rows) console.log(r.ID + ' ' + r.EnglishNameSimple.toLowerCase());
