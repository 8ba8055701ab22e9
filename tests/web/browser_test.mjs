// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The page (web/) in a real browser: Debian's headless Chromium, driven by
// puppeteer-core, loads the built site from a local server, converts exports
// dropped on it or chosen with the keyboard, and every .bib it offers, its
// console text and its messages must be byte for byte those of the Linux
// build run on the same files with the same options.
//
// Settings, from the environment:
//   REFLOOM_SITE        the built site (build-web/site)
//   REFLOOM_NATIVE      the Linux build's refloom
//   REFLOOM_SAMPLE      sample/export.txt
//   REFLOOM_REAL_DATA   the folder of real exports (skipped when missing)
//   REFLOOM_BIG_EXPORT  an export of about 100 MB (skipped when unset)
//   REFLOOM_SCREENSHOTS where the screenshots go
//   CHROMIUM            the browser (default: chromium-headless-shell or
//                       chromium on PATH)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

const site = requiredSetting('REFLOOM_SITE');
const native = requiredSetting('REFLOOM_NATIVE');
const sample = requiredSetting('REFLOOM_SAMPLE');
const realFolder = process.env.REFLOOM_REAL_DATA || '';
const bigExport = process.env.REFLOOM_BIG_EXPORT || '';
const screenshots = process.env.REFLOOM_SCREENSHOTS || path.join(os.tmpdir(), 'refloom-screens');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'refloom-web-'));
const downloads = path.join(scratch, 'downloads');
const fixtures = path.join(scratch, 'fixtures');

function requiredSetting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return path.resolve(value);
}

const realExports = realFolder && fs.existsSync(realFolder)
  ? fs.readdirSync(realFolder).filter((name) => name.endsWith('.txt')).sort()
  : [];

// ------------------------------------------------------------ the server

// Serves the site at /, the real exports at /real/, the test's own files at
// /fixtures/ and the big export at /big/; remembers every path asked for.
const served = [];
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  served.push(url.pathname);
  const routes = [['/real/', realFolder], ['/fixtures/', fixtures], ['/big/', path.dirname(bigExport)],
    ['/', site]];
  const [prefix, folder] = routes.find(([start]) => url.pathname.startsWith(start));
  const name = decodeURIComponent(url.pathname.slice(prefix.length)) || 'index.html';
  const file = path.join(folder, name);
  if (!folder || name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});

let origin = '';
let browser = null;
const requested = [];  // every URL the page and its worker asked for
const pageErrors = [];  // every error the page's scripts raised

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium-headless-shell', 'chromium']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no chromium-headless-shell or chromium on PATH (set CHROMIUM)');
}

before(async () => {
  fs.mkdirSync(downloads, { recursive: true });
  fs.mkdirSync(screenshots, { recursive: true });
  makeFixtures();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Any other host fails to resolve: a request to one is seen as failed.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    `--user-data-dir=${path.join(scratch, 'profile')}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findBrowser(), headless: true, args,
    defaultViewport: { width: 1000, height: 900 } });
});

after(async () => {
  await browser?.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// ------------------------------------------------------- the Linux build

// Runs the Linux build in `folder` as `refloom ...args`.
function runNative(folder, args) {
  const run = spawnSync(native, args, { cwd: folder, maxBuffer: 1 << 30 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// A folder where each export is linked under its own name, as the page
// names it, and the runs of the Linux build over them: each export alone
// into NAME.bib, or all appended in turn to `bib` (a copy of it).
function nativeRuns(exports, options, bib) {
  const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
  for (const file of exports) fs.symlinkSync(file, path.join(folder, path.basename(file)));
  const bibIsAnExport = bib && exports.some((file) => path.basename(file) === bib.name);
  if (bib && !bibIsAnExport) fs.copyFileSync(bib.path, path.join(folder, bib.name));
  const runs = exports.map((file) => {
    const name = path.basename(file);
    const run = runNative(folder, [...options, name, ...(bib ? [bib.name] : [])]);
    const output = path.join(folder, bib ? bib.name : `${name}.bib`);
    return { ...run, name, bib: fs.existsSync(output) ? fs.readFileSync(output) : null };
  });
  return runs;
}

// -------------------------------------------------------------- the page

async function openPage(address = `${origin}/`) {
  const page = await browser.newPage();
  page.on('request', (request) => requested.push(request.url()));
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  const client = await page.createCDPSession();
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => !document.getElementById('version').textContent.includes('@'));
  // The program has answered --version and --help once the version is its.
  await page.waitForFunction(() => document.getElementById('version').dataset.fromProgram === 'yes');
  return page;
}

// Drops the files at `urls` (on the local server) on the page's drop zone,
// as a user dragging them from a file manager would.
async function dropFiles(page, urls) {
  await page.evaluate(async (urls) => {
    const transfer = new DataTransfer();
    for (const url of urls) {
      const blob = await (await fetch(url)).blob();
      transfer.items.add(new File([blob], decodeURIComponent(url.split('/').pop())));
    }
    const zone = document.getElementById('drop-zone');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, urls);
}

async function setOptions(page, options) {
  for (const id of ['full', 'quiet']) {
    const wanted = options.includes(`--${id}`);
    if (await page.$eval(`#${id}`, (box) => box.checked) !== wanted) await page.click(`#${id}`);
  }
}

async function chooseBib(page, file) {
  const input = await page.$('#bib');
  await input.uploadFile(file);
}

// Starts the conversion and waits until the page says how it went.
async function convert(page) {
  await page.click('#convert');
  await page.waitForFunction(() => document.getElementById('cancel').hidden &&
    /^(Done|The converter)/.test(document.getElementById('status').textContent), { timeout: 600000 });
}

// What the page shows of each run, in order.
async function shownResults(page) {
  return page.$$eval('.result', (views) => views.map((view) => ({
    name: view.querySelector('.result-name')?.textContent,
    summary: view.querySelector('.result-summary')?.textContent,
    refused: view.classList.contains('refused'),
    console: view.querySelector('.console')?.textContent ?? '',
    messages: view.querySelector('.messages')?.textContent ?? '',
    downloads: view.querySelectorAll('a.download').length,
    saves: view.querySelectorAll('a.save').length,
  })));
}

// Clicks the download link named `name` and yields the saved file's bytes.
async function download(page, name) {
  const saved = path.join(downloads, name);
  fs.rmSync(saved, { force: true });
  const links = await page.$$('a.download');
  let link = null;
  for (const candidate of links) {
    if (await candidate.evaluate((a) => a.download) === name) link = candidate;
  }
  assert.ok(link, `a download link for ${name}`);
  await link.click();
  return waitForDownload(saved);
}

async function waitForDownload(saved) {
  for (let waited = 0; waited < 120000; waited += 50) {
    if (fs.existsSync(saved) && !fs.existsSync(`${saved}.crdownload`)) {
      const size = fs.statSync(saved).size;
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (fs.statSync(saved).size === size) return fs.readFileSync(saved);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${saved} was not downloaded`);
}

// The text the page shows of `bytes`, decoded as UTF-8 as the page does.
const shown = (bytes) => new TextDecoder().decode(bytes);

function entriesIn(bytes, from) {
  return (bytes.subarray(from).toString('latin1').match(/(^|\n)@/g) || []).length;
}

// The page's results for `exports` must be the Linux build's runs: the
// text shown, and for a converted export the console text and messages
// saved from the page, byte for byte.
async function assertSameAsNative(page, runs, bib) {
  const results = await shownResults(page);
  for (const run of runs.filter((one) => one.status === 0)) {
    for (const [stream, bytes] of [['console', run.stdout], ['messages', run.stderr]]) {
      if (bytes.length === 0) continue;
      const saved = await download(page, `${run.name}.${stream}.txt`);
      assert.ok(saved.equals(bytes), `the ${stream} text of ${run.name}, byte for byte`);
    }
  }
  assert.equal(results.length, runs.length);
  let before = bib ? fs.readFileSync(bib.path).length : 0;
  runs.forEach((run, i) => {
    const result = results[i];
    assert.equal(result.name, run.name);
    assert.equal(result.console, shown(run.stdout), `console text of ${run.name}`);
    assert.equal(result.messages, shown(run.stderr), `messages of ${run.name}`);
    assert.equal(result.refused, run.status !== 0, `${run.name} refused or not`);
    if (run.status === 0 && run.bib) {
      const entries = entriesIn(run.bib, bib ? before : 0);
      assert.match(result.summary, new RegExp(`^${entries} entr(y|ies) `), run.name);
      before = run.bib.length;
    }
  });
}

function assertOnlyLocalRequests() {
  const foreign = requested.filter((url) => !url.startsWith(`${origin}/`) &&
    !url.startsWith(`file://${site}/`) &&
    !url.startsWith('blob:') && !url.startsWith('data:'));
  assert.deepEqual(foreign, [], 'requests to other hosts');
}

// ---------------------------------------------------------- the fixtures

function makeFixtures() {
  fs.mkdirSync(fixtures, { recursive: true });
  const text = fs.readFileSync(sample);
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text.toString('latin1'), 'utf16le')]);
  fs.writeFileSync(path.join(fixtures, 'utf16.txt'), utf16);
  fs.writeFileSync(path.join(fixtures, 'tab-delimited.txt'), 'PT\tAU\tBA\tTI\tSO\nJ\tSmith, J\t\tA title\tA journal\n');
  fs.writeFileSync(path.join(fixtures, 'paper.pdf.txt'), '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n');
  fs.writeFileSync(path.join(fixtures, 'medline.txt'),
    'PMID- 12345678\nOWN - NLM\nSTAT- MEDLINE\nTI  - A title.\nAU  - Smith J\n\n');
  fs.copyFileSync(sample, path.join(fixtures, 'export.txt'));
  fs.copyFileSync(sample, path.join(fixtures, 'second-export.txt'));
  // An existing .bib to append to: the Linux build's entries of the sample.
  const folder = fs.mkdtempSync(path.join(scratch, 'library-'));
  fs.copyFileSync(sample, path.join(folder, 'export.txt'));
  runNative(folder, ['-q', 'export.txt', 'library.bib']);
  fs.copyFileSync(path.join(folder, 'library.bib'), path.join(fixtures, 'library.bib'));
}

const library = () => ({ path: path.join(fixtures, 'library.bib'), name: 'library.bib' });

// ------------------------------------------------------------- the tests

test('the page loads, shows the program\'s version and nothing but its own files', async () => {
  const page = await openPage();
  const version = runNative(scratch, ['--version']).stdout.toString().trim().replace(/^refloom /, '');
  assert.equal(await page.$eval('#version', (span) => span.textContent), version);
  assert.equal(await page.$eval('#convert', (button) => button.disabled), true);
  // An option beyond --full and --quiet is offered where the program has it.
  const help = runNative(scratch, ['--help']).stdout.toString();
  const offered = await page.$$eval('[data-when]', (options) =>
    options.map((option) => [option.dataset.when, !option.hidden]));
  assert.ok(offered.length > 0);
  const listed = new Set(help.match(/--[a-z][a-z-]*/g));
  for (const [option, shownOnPage] of offered) assert.equal(shownOnPage, listed.has(option), option);
  await page.screenshot({ path: path.join(screenshots, 'before.png'), fullPage: true });
  await page.close();
  assertOnlyLocalRequests();
});

test('the sample, dropped: the same .bib, console text and warnings; screenshots', async () => {
  const page = await openPage();
  await dropFiles(page, [`${origin}/fixtures/export.txt`]);
  await convert(page);
  const runs = nativeRuns([path.join(fixtures, 'export.txt')], []);
  await assertSameAsNative(page, runs);
  assert.deepEqual(await download(page, 'export.txt.bib'), runs[0].bib);
  await page.screenshot({ path: path.join(screenshots, 'after.png'), fullPage: true });
  await page.setViewport({ width: 360, height: 740 });
  await page.screenshot({ path: path.join(screenshots, 'after-phone.png'), fullPage: true });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
  assert.equal(overflow, false, 'the page fits a phone\'s width');
  await page.close();
});

for (const options of [[], ['--full']]) {
  test(`every real export dropped at once${options.length ? `, ${options}` : ''}: each .bib as the Linux build's`, async (t) => {
    if (realExports.length === 0) return t.skip(`no real exports in ${realFolder || '(unset)'}`);
    const page = await openPage();
    await setOptions(page, options);
    await dropFiles(page, realExports.map((name) => `${origin}/real/${encodeURIComponent(name)}`));
    await convert(page);
    const runs = nativeRuns(realExports.map((name) => path.join(realFolder, name)), options);
    await assertSameAsNative(page, runs);
    for (const run of runs.filter((one) => one.bib)) {
      assert.ok((await download(page, `${run.name}.bib`)).equals(run.bib), `${run.name}.bib`);
    }
    await page.close();
  });

  test(`every real export appended in turn to an existing .bib${options.length ? `, ${options}` : ''}`, async (t) => {
    if (realExports.length === 0) return t.skip(`no real exports in ${realFolder || '(unset)'}`);
    const page = await openPage();
    await setOptions(page, options);
    await chooseBib(page, library().path);
    await dropFiles(page, realExports.map((name) => `${origin}/real/${encodeURIComponent(name)}`));
    await convert(page);
    const runs = nativeRuns(realExports.map((name) => path.join(realFolder, name)), options, library());
    await assertSameAsNative(page, runs, library());
    assert.equal(await page.$$eval('a.download:not(.save)', (links) => links.length), 1, 'one .bib to download');
    assert.ok((await download(page, 'library.bib')).equals(runs[runs.length - 1].bib));
    await page.close();
  });
}

test('the options beyond --full and --quiet that the program has: as on the command line', async (t) => {
  const help = runNative(scratch, ['--help']).stdout.toString();
  // Each with what the page's control gives it, and a real export it shows on.
  const extras = [{ option: ['--ascii'], control: '#ascii' },
    { option: ['--max-authors', '2'], control: '#max-authors', value: '2' }]
    .filter(({ option }) => help.includes(option[0]));
  if (extras.length === 0) return t.skip('the program has neither --ascii nor --max-authors');
  const files = [path.join(fixtures, 'export.txt'),
    ...realExports.slice(0, 3).map((name) => path.join(realFolder, name))];
  for (const { option, control, value } of extras) {
    const page = await openPage();
    if (value) await page.type(control, value);
    else await page.click(control);
    await (await page.$('#exports')).uploadFile(...files);
    await convert(page);
    const runs = nativeRuns(files, option);
    await assertSameAsNative(page, runs);
    for (const run of runs.filter((one) => one.bib)) {
      assert.ok((await download(page, `${run.name}.bib`)).equals(run.bib), `${option}: ${run.name}.bib`);
    }
    await page.close();
  }
});

test('refusals: shown as the command prints them, nothing offered for download', async () => {
  const cases = [
    { exports: ['utf16.txt'] },
    { exports: ['tab-delimited.txt'] },
    { exports: ['paper.pdf.txt'] },
    { exports: ['medline.txt'] },
    { exports: ['export.txt'], bib: { path: path.join(fixtures, 'second-export.txt'), name: 'second-export.txt' } },
    { exports: ['export.txt'], bib: { path: path.join(fixtures, 'export.txt'), name: 'export.txt' } },
  ];
  for (const { exports, bib } of cases) {
    const page = await openPage();
    if (bib) await chooseBib(page, bib.path);
    await dropFiles(page, exports.map((name) => `${origin}/fixtures/${name}`));
    await convert(page);
    const runs = nativeRuns(exports.map((name) => path.join(fixtures, name)), [], bib);
    assert.ok(runs.every((run) => run.status === 1), `the Linux build refuses ${exports}`);
    await assertSameAsNative(page, runs, bib);
    const results = await shownResults(page);
    assert.ok(results.every((result) => result.refused && result.downloads === 0));
    assert.match(results[0].summary, /^Not converted: /);
    assert.equal(await page.$$eval('a.download', (links) => links.length), 0);
    if (exports[0] === 'utf16.txt') await page.screenshot({ path: path.join(screenshots, 'refused.png'), fullPage: true });
    await page.close();
  }
});

test('the keyboard alone: choose, set --full, convert, download', async () => {
  const page = await openPage();
  // Tab from the top of the page to the export chooser, counting the stops.
  const focusedId = () => page.evaluate(() => document.activeElement?.id || '');
  const tabTo = async (id) => {
    for (let stops = 0; stops < 20 && (await focusedId()) !== id; ++stops) await page.keyboard.press('Tab');
    assert.equal(await focusedId(), id);
  };
  await tabTo('exports');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.keyboard.press('Space')]);
  await chooser.accept([path.join(fixtures, 'export.txt')]);
  await tabTo('full');
  await page.keyboard.press('Space');
  await tabTo('convert');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /^Done/.test(document.getElementById('status').textContent));
  // The results take the focus, the download link is the next stop.
  assert.equal(await focusedId(), 'results-heading');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.download), 'export.txt.bib');
  const saved = path.join(downloads, 'export.txt.bib');
  fs.rmSync(saved, { force: true });
  await page.keyboard.press('Enter');
  const runs = nativeRuns([path.join(fixtures, 'export.txt')], ['--full']);
  assert.ok((await waitForDownload(saved)).equals(runs[0].bib));
  // Every control has a name a screen reader reads out.
  const unnamed = await page.$$eval('input, button, a, progress', (controls) => controls
    .filter((control) => !control.labels?.length && !control.textContent.trim() &&
      !control.getAttribute('aria-label'))
    .map((control) => control.outerHTML));
  assert.deepEqual(unnamed, []);
  await page.close();
});

test('the page opened as a file: the same .bib', async () => {
  const page = await openPage(`file://${site}/index.html`);
  await (await page.$('#exports')).uploadFile(path.join(fixtures, 'export.txt'));
  await convert(page);
  const runs = nativeRuns([path.join(fixtures, 'export.txt')], []);
  await assertSameAsNative(page, runs);
  assert.ok((await download(page, 'export.txt.bib')).equals(runs[0].bib));
  await page.close();
});

test('a big export: the progress bar moves, the .bib is the Linux build\'s, the worker\'s memory', async (t) => {
  if (!bigExport) return t.skip('REFLOOM_BIG_EXPORT is not set');
  const page = await openPage();
  const name = path.basename(bigExport);
  await (await page.$('#exports')).uploadFile(bigExport);
  // Every value the bar takes, as the page sets it.
  await page.evaluate(() => {
    window.progressSeen = [];
    const bar = document.getElementById('progress');
    const set = Object.getOwnPropertyDescriptor(HTMLProgressElement.prototype, 'value').set;
    Object.defineProperty(bar, 'value', { set(value) { window.progressSeen.push(value); set.call(this, value); } });
  });
  const [worker] = page.workers();
  const peak = watchWorkerMemory(worker);
  const started = Date.now();
  await page.click('#convert');
  await page.waitForFunction(() => !document.getElementById('progress-box').hidden);
  await page.screenshot({ path: path.join(screenshots, 'progress.png') });
  await page.waitForFunction(() => /^Done/.test(document.getElementById('status').textContent), { timeout: 600000 });
  const seconds = (Date.now() - started) / 1000;
  const workerPeak = await peak.stop();
  const seen = await page.evaluate(() => window.progressSeen);
  const between = new Set(seen.filter((value) => value > 0 && value < 1));
  assert.ok(between.size >= 5, `the bar moved through ${between.size} values`);
  const runs = nativeRuns([bigExport], []);
  const saved = await download(page, `${name}.bib`);
  const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
  assert.equal(digest(saved), digest(runs[0].bib));
  await assertSameAsNative(page, runs);
  const memory = await page.$eval('.result', (view) => Number(view.dataset.memory));
  console.log(`# big export: ${(fs.statSync(bigExport).size / 1e6).toFixed(1)} MB converted in ` +
    `${seconds.toFixed(1)} s; the worker's WebAssembly memory at its peak ` +
    `${(memory / 1048576).toFixed(0)} MiB; the worker's memory at its peak (its JavaScript heap ` +
    `and buffers, the WebAssembly memory and the files in memory among them) ` +
    `${(workerPeak / 1048576).toFixed(0)} MiB`);
  await page.close();
});

test('offline once loaded: Cancel stops a run and leaves nothing; the next run works', async (t) => {
  if (!bigExport) return t.skip('REFLOOM_BIG_EXPORT is not set');
  const page = await openPage();
  await page.setOfflineMode(true);
  await (await page.$('#exports')).uploadFile(bigExport);
  await page.click('#convert');
  await page.waitForFunction(() => document.getElementById('progress').value > 0.05);
  const [running] = page.workers();
  const ended = new Promise((resolve) => page.on('workerdestroyed', (worker) => {
    if (worker === running) resolve();
  }));
  await page.click('#cancel');
  await page.waitForFunction(() => /^Cancelled/.test(document.getElementById('status').textContent));
  // The worker itself is gone, with every file of the run.
  const late = new Promise((resolve) => setTimeout(() => resolve('still running'), 10000));
  assert.equal(await Promise.race([ended.then(() => 'ended'), late]), 'ended');
  assert.equal(await page.$$eval('.result, a.download', (nodes) => nodes.length), 0);
  assert.equal(await page.$eval('#progress-box', (box) => box.hidden), true);
  assert.equal(await page.$eval('#cancel', (button) => button.hidden), true);
  // A fresh worker takes the next job, with nothing from the network.
  await (await page.$('#exports')).uploadFile(path.join(fixtures, 'export.txt'));
  await convert(page);
  const runs = nativeRuns([path.join(fixtures, 'export.txt')], []);
  assert.ok((await download(page, 'export.txt.bib')).equals(runs[0].bib));
  await page.close();
});

test('no request went to another host, no script failed', () => {
  assertOnlyLocalRequests();
  assert.deepEqual(pageErrors, []);
  assert.ok(served.includes('/refloom.js') && served.includes('/worker.js'),
    'the program and the worker\'s code came from the local server');
});

// The highest memory use of `worker` while it runs, in bytes: its
// JavaScript heap and the buffers outside it (the WebAssembly memory and
// the files in memory among them), asked of the browser every 25 ms.
function watchWorkerMemory(worker) {
  let highest = 0;
  const sample = async () => {
    const usage = await worker.client.send('Runtime.getHeapUsage');
    highest = Math.max(highest, usage.usedSize + (usage.backingStorageSize ?? 0));
  };
  const timer = setInterval(() => sample().catch(() => {}), 25);
  return { async stop() { clearInterval(timer); await sample(); return highest; } };
}
