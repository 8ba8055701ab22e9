// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The page: the files and options a user gives, handed to the worker
// (worker.js) that runs refloom, and what comes back shown as the command
// would show it: entries to download, console text, warnings, refusals.
'use strict';

// Inputs up to this size are converted without a progress bar.
const PROGRESS_FROM_BYTES = 4 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();

const state = {
  worker: null,
  exports: [],      // the export files chosen or dropped
  running: false,
  urls: [],         // download links to release when results go
  usesBib: false,   // whether the running job appends to a .bib
  lastOutput: null, // the .bib after the job's last successful run
  workerText: null, // the worker's script, made from the page's, as a URL
};

function say(text) {
  $('status').textContent = text;
}

function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// ----------------------------------------------------------------- the worker

// The worker is made from the scripts' own text, the program's factory
// (refloom.js) and refloomWorker (worker.js), which the page loads with
// itself: a page opened as a file may load scripts but not start a worker
// from one (Chromium refuses to), and the worker that replaces a cancelled
// one then needs nothing from the network.
function workerText() {
  if (!state.workerText) {
    /* global createRefloom, refloomWorker */
    const text = `'use strict';\nvar _scriptDir;\nvar createRefloom = ${createRefloom};\n` +
                 `(${refloomWorker})();\n`;
    state.workerText = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
  }
  return state.workerText;
}

// Starts the worker that runs the program.
function startWorker() {
  try {
    state.worker = new Worker(workerText());
  } catch (error) {
    state.worker = null;
    say(`The converter cannot start in this browser (${error.message}).`);
    return;
  }
  state.worker.onmessage = (event) => onWorkerMessage(event.data);
  state.worker.onerror = (event) => {
    event.preventDefault();
    finishJob(`The converter could not run: ${event.message || 'the worker failed to start'}.`);
  };
}

function onWorkerMessage(message) {
  switch (message.type) {
    case 'about': return showAbout(message);
    case 'progress': return showProgress(message.done, message.total);
    case 'result': return showResult(message);
    case 'done': return finishJob(summaryOfJob());
    case 'failed': return finishJob(`The converter failed: ${message.message}`);
  }
}

// The program's own version, and the options its --help lists.
function showAbout({ version, help }) {
  const number = version.replace(/^refloom\s+/, '');
  $('version').textContent = number;
  $('footer-version').textContent = number;
  $('version').dataset.fromProgram = 'yes';
  for (const option of document.querySelectorAll('[data-when]')) {
    const listed = new RegExp(`(^|[\\s,])${option.dataset.when}(\\s|$)`, 'm').test(help);
    option.hidden = !listed;
  }
  updateConvertButton();
}

// ---------------------------------------------------------------- the files

function setExports(files) {
  state.exports = Array.from(files);
  const list = $('chosen');
  list.replaceChildren(...state.exports.map((file) => {
    const item = document.createElement('li');
    item.textContent = `${file.name} (${sizeText(file.size)})`;
    return item;
  }));
  updateConvertButton();
}

function updateConvertButton() {
  $('convert').disabled = state.running || state.exports.length === 0 || !state.worker;
}

function listenForDrops() {
  const zone = $('drop-zone');
  // A file dropped anywhere else must not make the browser leave the page.
  for (const type of ['dragover', 'drop']) {
    window.addEventListener(type, (event) => event.preventDefault());
  }
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    if (state.running || event.dataTransfer.files.length === 0) return;
    // The chooser then names the dropped files, as if they had been chosen.
    $('exports').files = event.dataTransfer.files;
    setExports(event.dataTransfer.files);
    say(`${state.exports.length} export file(s) dropped.`);
  });
}

// The command line's options, as the form sets them.
function chosenOptions() {
  const options = [];
  for (const input of document.querySelectorAll('[data-option]')) {
    if (input.closest('[hidden]')) continue;
    if (input.type === 'checkbox' && input.checked) options.push(input.dataset.option);
    if (input.type === 'number' && input.value !== '') {
      options.push(input.dataset.option, input.value);
    }
  }
  return options;
}

// ------------------------------------------------------------------- a job

function clearResults() {
  for (const url of state.urls) URL.revokeObjectURL(url);
  state.urls = [];
  state.lastOutput = null;
  $('result-list').replaceChildren();
  $('results').hidden = true;
}

function setRunning(running) {
  state.running = running;
  $('cancel').hidden = !running;
  for (const input of document.querySelectorAll('#form input')) input.disabled = running;
  $('bib-clear').disabled = running;
  updateConvertButton();
}

function startJob(event) {
  event.preventDefault();
  if (state.running || state.exports.length === 0) return;
  clearResults();
  const bib = $('bib').files[0] || null;
  state.usesBib = bib !== null;
  const total = state.exports.reduce((sum, file) => sum + file.size, 0);
  const box = $('progress-box');
  box.hidden = total <= PROGRESS_FROM_BYTES;
  $('progress').value = 0;
  $('progress-label').textContent = 'Reading the exports';
  setRunning(true);
  say(`Converting ${state.exports.length} export file(s)…`);
  state.worker.postMessage({ type: 'convert', exports: state.exports, bib, options: chosenOptions() });
}

function showProgress(done, total) {
  const fraction = total === 0 ? 1 : done / total;
  $('progress').value = fraction;
  $('progress-label').textContent = fraction < 1
    ? `Reading the exports: ${Math.floor(fraction * 100)}%`
    : 'Writing the entries…';
}

// Stops the worker where it is: its files, and so every byte of the run,
// go with it. A fresh worker waits for the next job.
function cancelJob() {
  if (!state.running) return;
  state.worker.terminate();
  clearResults();
  startWorker();
  finishJob('Cancelled: nothing was converted and nothing was kept.');
  $('convert').focus();
}

function finishJob(message) {
  $('progress-box').hidden = true;
  setRunning(false);
  say(message);
  if (!$('results').hidden) $('results-heading').focus();
}

function summaryOfJob() {
  const results = document.querySelectorAll('.result');
  const refused = document.querySelectorAll('.result.refused').length;
  let text = `Done: ${results.length - refused} of ${results.length} export file(s) converted.`;
  if (state.usesBib && state.lastOutput) {
    addDownload($('result-list'), state.lastOutput.name, state.lastOutput.bytes,
                'The .bib with the new entries appended: ');
  }
  return text;
}

// A link that saves `bytes` as the file `name`.
function addDownload(parent, name, bytes, lead, type = 'text/x-bibtex', verb = 'Download ') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  state.urls.push(url);
  const paragraph = document.createElement('p');
  paragraph.className = 'result-download';
  paragraph.append(lead);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.className = type === 'text/x-bibtex' ? 'download' : 'download save';
  link.textContent = `${verb}${name} (${sizeText(bytes.length)})`;
  paragraph.append(link);
  parent.append(paragraph);
}

// The refusal or failure the program printed last, without its name.
function lastMessage(stderr) {
  const lines = decoder.decode(stderr).trimEnd().split('\n');
  return lines[lines.length - 1].replace(/^refloom: /, '');
}

function showResult(result) {
  const view = $('result-template').content.firstElementChild.cloneNode(true);
  view.querySelector('.result-name').textContent = result.input;
  const summary = view.querySelector('.result-summary');
  const download = view.querySelector('.result-download');
  download.remove();
  if (result.status !== 0) {
    view.classList.add('refused');
    summary.textContent = `Not converted: ${lastMessage(result.stderr)}. Nothing to download.`;
  } else if (!result.output) {
    summary.textContent = 'No entries: the export holds no record that makes one; no file was written.';
  } else {
    const entries = result.entries === 1 ? '1 entry' : `${result.entries} entries`;
    summary.textContent = state.usesBib
      ? `${entries} appended to ${result.outputName}.`
      : `${entries} written to ${result.outputName}.`;
    if (state.usesBib) {
      state.lastOutput = { name: result.outputName, bytes: result.output };
    } else {
      addDownload(view, result.outputName, result.output, '');
      view.append(view.querySelector('.result-console'), view.querySelector('.result-messages'));
    }
  }
  // A refused run offers nothing to save; a converted one its texts too.
  const saveAs = result.status === 0 ? result.input : null;
  fillText(view, '.result-console', '.console', result.stdout, saveAs && `${saveAs}.console.txt`);
  fillText(view, '.result-messages', '.messages', result.stderr, saveAs && `${saveAs}.messages.txt`);
  view.dataset.memory = String(result.memory);
  $('result-list').append(view);
  $('results').hidden = false;
}

// Shows `bytes` as text, and offers them as the file `saveAs` when named:
// the text shown is UTF-8, the file holds the bytes as the program wrote them.
function fillText(view, boxSelector, preSelector, bytes, saveAs) {
  const box = view.querySelector(boxSelector);
  if (bytes.length === 0) {
    box.remove();
    return;
  }
  box.querySelector(preSelector).textContent = decoder.decode(bytes);
  if (saveAs) addDownload(box, saveAs, bytes, '', 'text/plain', 'Save as ');
}

// ------------------------------------------------------------------- start

function start() {
  $('exports').addEventListener('change', (event) => setExports(event.target.files));
  $('bib').addEventListener('change', () => { $('bib-clear').hidden = $('bib').files.length === 0; });
  $('bib-clear').addEventListener('click', () => {
    $('bib').value = '';
    $('bib-clear').hidden = true;
    $('bib').focus();
  });
  $('form').addEventListener('submit', startJob);
  $('cancel').addEventListener('click', cancelJob);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') cancelJob();
  });
  listenForDrops();
  startWorker();
  state.worker?.postMessage({ type: 'describe' });
}

start();
