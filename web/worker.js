// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The page's worker: runs refloom, compiled to WebAssembly (refloom.js), on
// the files the page hands it, through the program's own command line, so
// that every option and message is the command's. Each run gets a fresh
// instance of the program; its files live in that instance's memory only.
// The page loads this file and refloom.js as scripts and makes the worker
// from their text (see page.js).
'use strict';

// Everything the worker does, in one function whose text the page takes;
// createRefloom (refloom.js) is there before it runs.
function refloomWorker() {
  const INPUT_FOLDER = '/in';  // the user's files, read where they lie
  const RUN_FOLDER = '/run';   // the program's working folder, in memory
  const PROGRESS_STEP = 0.01;  // a progress message for every 1% read

  // Collects the bytes a program writes on one of its standard streams.
  function byteCollector() {
    let bytes = new Uint8Array(1 << 16);
    let size = 0;
    return {
      add(byte) {
        if (size === bytes.length) {
          const larger = new Uint8Array(bytes.length * 2);
          larger.set(bytes);
          bytes = larger;
        }
        bytes[size++] = byte;
      },
      take: () => bytes.slice(0, size),
    };
  }

  // Starts an instance of the program whose standard output and error are
  // collected byte for byte.
  async function startProgram() {
    const stdout = byteCollector();
    const stderr = byteCollector();
    const program = await createRefloom({
      thisProgram: 'refloom',
      preRun: [(module) => module.FS.init(null, stdout.add, stderr.add)],
      print: () => {},
      printErr: () => {},
    });
    return { program, stdout, stderr };
  }

  // Runs the program with `args` after `prepare(FS)` and yields its exit
  // status, both streams and the instance, whose files can then be read.
  async function runProgram(args, prepare) {
    const { program, stdout, stderr } = await startProgram();
    if (prepare) prepare(program.FS);
    const status = program.callMain(args);
    return { status, stdout: stdout.take(), stderr: stderr.take(), program };
  }

  // The files in memory grow by doubling: the file system's own growth by
  // an eighth above 1 MB would copy a .bib of 40 MB some 30 times over,
  // and the copies left for the collector made the worker's peak several
  // times the size of its files.
  function growFilesByDoubling(FS) {
    const MEMFS = FS.filesystems.MEMFS;
    const expand = MEMFS.expandFileStorage;
    MEMFS.expandFileStorage = (node, capacity) => {
      const held = node.contents ? node.contents.length : 0;
      if (capacity > held) expand(node, Math.max(capacity, 2 * held));
    };
  }

  // The bytes of the file at `path`, or null when there is none; a view
  // of the file's own storage, not a copy.
  function bytesOfFile(FS, path) {
    if (!FS.analyzePath(path).exists) return null;
    const node = FS.lookupPath(path).node;
    return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
  }

  // Makes `file` readable as `name` in the working folder, reporting how far
  // it has been read through `onRead(bytesReadSoFar)`.
  function placeInput(FS, file, onRead) {
    FS.mkdir(INPUT_FOLDER);
    FS.mount(FS.filesystems.WORKERFS, { files: [file] }, INPUT_FOLDER);
    const path = `${INPUT_FOLDER}/${file.name}`;
    const node = FS.lookupPath(path).node;
    const read = node.stream_ops.read;
    node.stream_ops = Object.assign({}, node.stream_ops, {
      read(stream, buffer, offset, length, position) {
        const got = read(stream, buffer, offset, length, position);
        onRead(position + got);
        return got;
      },
    });
    FS.symlink(path, `${RUN_FOLDER}/${file.name}`);
  }

  // The number of lines that begin an entry ('@') in `bytes` from `from` on.
  function countEntries(bytes, from) {
    const at = 0x40;
    const newline = 0x0a;
    let count = 0;
    for (let i = from; i < bytes.length; ++i) {
      if (bytes[i] === at && (i === 0 || bytes[i - 1] === newline)) ++count;
    }
    return count;
  }

  // Sends the progress of reading the exports, at most once a percent.
  function progressReporter(total) {
    let before = 0;  // bytes of the exports finished earlier in the job
    let reported = -1;
    return {
      fileDone(size) { before += size; },
      read(done) {
        const fraction = total === 0 ? 1 : (before + done) / total;
        if (fraction - reported < PROGRESS_STEP && fraction < 1) return;
        reported = fraction;
        postMessage({ type: 'progress', done: before + done, total });
      },
    };
  }

  // Converts each export in turn, as `refloom [options] EXPORT [BIB]` would:
  // with a .bib, every export's entries are appended to it, one after the
  // other; without one, each export gets EXPORT.bib of its own.
  async function convert({ exports, bib, options }) {
    const total = exports.reduce((sum, file) => sum + file.size, 0);
    const progress = progressReporter(total);
    let bibBytes = bib ? new Uint8Array(await bib.arrayBuffer()) : null;
    for (const file of exports) {
      const outputName = bib ? bib.name : `${file.name}.bib`;
      const args = [...options, file.name];
      if (bib) args.push(bib.name);
      const run = await runProgram(args, (FS) => {
        growFilesByDoubling(FS);
        FS.mkdir(RUN_FOLDER);
        FS.chdir(RUN_FOLDER);
        placeInput(FS, file, progress.read);
        // A .bib of the export's own name stands for the export itself,
        // which the program refuses to write to, as it would on disk.
        if (bibBytes && outputName !== file.name) FS.writeFile(outputName, bibBytes);
      });
      progress.fileDone(file.size);
      const output = bytesOfFile(run.program.FS, `${RUN_FOLDER}/${outputName}`);
      const earlier = bibBytes ? bibBytes.length : 0;
      const entries = output && run.status === 0 ? countEntries(output, earlier) : 0;
      if (bib && output) bibBytes = output;
      const stdout = run.stdout;
      const stderr = run.stderr;
      // Handed over, not copied; a .bib the next export is appended to
      // stays here, and the page gets a copy of it.
      const handed = output && bib ? output.slice() : output;
      const moved = [stdout.buffer, stderr.buffer];
      if (handed && run.status === 0) moved.push(handed.buffer);
      postMessage({
        type: 'result',
        input: file.name,
        status: run.status,
        stdout,
        stderr,
        outputName,
        output: run.status === 0 ? handed : null,
        entries,
        memory: run.program.HEAP8.length,
      }, moved);
    }
    postMessage({ type: 'done' });
  }

  // The program's version and its options, from its own --version and --help.
  async function describe() {
    const decoder = new TextDecoder();
    const version = await runProgram(['--version']);
    const help = await runProgram(['--help']);
    postMessage({
      type: 'about',
      version: decoder.decode(version.stdout).trim(),
      help: decoder.decode(help.stdout),
    });
  }

  onmessage = (event) => {
    const job = event.data.type === 'convert' ? convert(event.data) : describe();
    job.catch((error) => postMessage({ type: 'failed', message: String(error) }));
  };
}
