// How aviorn games end, as the teacher reads it:
//   node endings_test.mjs BIN_DIR
// 20 games at once, each with every fare lowered to the least so that the
// losses get the player fired, and a page key typed every 50 ms until the
// game ends, so that a key is always waiting when the fired screen comes.
// Each game must be recorded "fired" with the date, day and figures that
// its fired screen shows, and each recording must show that screen. One
// more game is quit with "q". The results' CSV, read with Python's csv
// module as a spreadsheet would, has every game with those figures.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { artefacts, bin, check, cookieOf, post, socket, startClassroom, waitFor } from './lib.mjs';

const kGames = 20;
const kFired = 'You have been fired because of the heavy losses.';
const room = await startClassroom(['--teacher-code', 'teacher-code-1', '--max-sessions', String(kGames + 1)]);
const names = ['Müller, Jürgen', 'Åsa Lindqvist', 'Zoë', 'Łukasz', 'Nguyễn An'];
const nameOf = (i) => names[i - 1] || `Pilot ${i}`;
const has = (s, text) => s.bytes.toString('utf8').includes(text);
const teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code-1' })).cookie);
const teacherGet = async (p) => fetch(room.base + p, { headers: { Cookie: teacher } });

// Every route's fare lowered to the least: 60 price dialogs, while no time passes.
let cheapest = '';
for (let route = 0; route < 60; ++route) cheapest += '7' + '\t'.repeat(Math.floor(route / 5)) + ' '.repeat(route % 5) + '\r30\rz';

// Game i played until it ends: fired (every fare lowered, a page key every
// 50 ms) or quit ("q" on the route page, and a key for the accounts).
async function play(i, how = 'fired') {
  const started = await post(room.base, '/api/start', { name: nameOf(i), program: 'aviorn' });
  check(started.status === 200, `start ${i}: ${JSON.stringify(started.body)}`);
  const s = socket(room.base, { first: 'attach ' + started.body.session });
  const key = (k) => s.ws.send(Buffer.from(k), { binary: true });
  await waitFor(`the title of game ${i}`, () => has(s, 'Press any key to start'), 60000);
  key('x');
  await waitFor(`the main menu of game ${i}`, () => has(s, 'Main menu'), 60000);
  key('1');
  await waitFor(`the route page of game ${i}`, () => has(s, 'List1'), 60000);
  if (how === 'quit') {
    const id = started.body.session.split('.')[0];
    await waitFor(`a day of game ${i} in the record`, async () => {
      const c = await (await teacherGet('api/teacher/class?day=all')).json();
      return c.aviorn.some((g) => g.session === id && g.day >= 2);
    }, 60000);
    key('q');
  } else {
    key(cheapest);
  }
  const typing = setInterval(() => { if (s.ws.readyState === 1) key('2'); }, 50);
  try {
    const ended = await waitFor(`the end of game ${i}`, () => s.texts.find((m) => m.type === 'ended'), 240000);
    check(ended.how === how, `game ${i} ended "${ended.how}" (${ended.reason}), not ${how}`);
  } finally {
    clearInterval(typing);
  }
  return started.body.session.split('.')[0];
}

const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
  'November', 'December'];
const lengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
function dayOfYear(date) {
  const [, number, month] = /(\d+) (\w+)$/.exec(date);
  const m = months.indexOf(month);
  return lengths.slice(0, m).reduce((a, b) => a + b, 0) + Number(number);
}

try {
  const [quitter, ...ids] = await Promise.all([play(kGames + 1, 'quit'),
    ...Array.from({ length: kGames }, (_, i) => play(i + 1))]);
  const get = teacherGet;
  const rows = await waitFor('every game in the airline table', async () => {
    const c = await (await get('api/teacher/class?day=all')).json();
    return c.aviorn.length === kGames + 1 && c.aviorn.every((g) => !g.running) ? c.aviorn : null;
  });
  let worst = 0;
  for (const id of ids) {
    const row = rows.find((r) => r.session === id);
    check(row, `no table row for ${id}`);
    const castFile = path.join(artefacts, `endings-${id}.cast`);
    fs.writeFileSync(castFile, Buffer.from(await (await get(`api/teacher/cast?session=${id}`)).arrayBuffer()));
    let screens;
    try {
      screens = execFileSync(path.join(bin, 'classroom_cast_screens'), [castFile, kFired], { encoding: 'utf8' });
    } catch (e) {
      check(false, `${row.student}: the recording never shows the fired screen (${castFile})`);
    }
    const rowsShown = JSON.parse(screens.trim().split('\n').pop()).rows;
    const date = /achieved at (.*?) +was/.exec(rowsShown[10])[1].replace(/ +/g, ' ').trim();
    const profit = rowsShown[15].slice(64).trim();
    const shownRoi = Number(rowsShown[17].slice(6, 39).trim());
    check(row.outcome === 'fired', `${row.student}: recorded "${row.outcome}", the recording shows the fired screen`);
    check(row.date === date, `${row.student}: date "${row.date}", the fired screen shows "${date}"`);
    check(row.day === dayOfYear(date), `${row.student}: day ${row.day} for ${date}`);
    check(row.profit === profit, `${row.student}: profit ${row.profit}, the fired screen shows ${profit}`);
    check(/^-\d+\.\d$/.test(row.roi), `${row.student}: ROI "${row.roi}" is not a loss with one decimal`);
    check(Math.abs(Number(row.roi) - shownRoi) <= 0.5, `${row.student}: ROI ${row.roi}, the screen rounds it to ${shownRoi}`);
    worst = Math.max(worst, Math.abs(Number(row.roi) - shownRoi));
  }
  check(rows.find((r) => r.session === quitter)?.outcome === 'quit', 'the quit game: ' + JSON.stringify(rows));

  // The CSV as a spreadsheet reads it: UTF-8 named by its byte-order mark,
  // one row per game, each field of its type.
  const csvFile = path.join(artefacts, 'endings-results.csv');
  const csv = Buffer.from(await (await get('api/teacher/results.csv?day=all')).arrayBuffer());
  fs.writeFileSync(csvFile, csv);
  check(csv.subarray(0, 3).equals(Buffer.from([0xef, 0xbb, 0xbf])), 'the CSV has no byte-order mark');
  const parsed = JSON.parse(execFileSync('python3', ['-c', `
import csv, datetime, json, re, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
heading, games = rows[0], []
for r in rows[1:]:
    student, started, date, day, roi, profit, how, round_ = r
    datetime.datetime.strptime(started, '%Y-%m-%d %H:%M')
    assert re.fullmatch(r'-?\\d+\\.\\d', roi), 'ROI ' + roi
    games.append({'student': student, 'date': date, 'day': int(day), 'roi': float(roi), 'profit': int(profit),
                  'how': how})
print(json.dumps({'heading': heading, 'games': games}))
`, csvFile], { encoding: 'utf8' }));
  check(JSON.stringify(parsed.heading) ===
        JSON.stringify(['student', 'started', 'date', 'day', 'ROI', 'total profit (thousands)', 'how it ended', 'round']),
        'the CSV heading: ' + parsed.heading);
  check(parsed.games.length === kGames + 1, `${parsed.games.length} games in the CSV`);
  for (const row of rows) {
    const g = parsed.games.find((x) => x.student === row.student);
    check(g && g.date === row.date && g.day === row.day && g.roi === Number(row.roi) && g.profit === Number(row.profit) &&
          g.how === row.outcome, `${row.student} in the CSV: ${JSON.stringify(g)}, in the table: ${JSON.stringify(row)}`);
  }
  for (const name of names) check(parsed.games.some((g) => g.student === name), `${name} is not in the CSV as typed`);

  console.log(`${kGames} games fired with keys typed ahead: each recorded "fired" with its fired screen's date, day and ` +
              `figures (ROI within ${worst.toFixed(2)} of the screen's whole number), each recording shows the screen; the CSV read by Python's csv module`);
} finally {
  await room.stop();
}
