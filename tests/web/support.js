// What the browser build's tests share: where the builds are, running a program to its end,
// serving the page, and reading a save store's entries.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');

/// The programs under test; scripts/web.sh sets these, the defaults are its build folders.
const builds = {
  page: process.env.PROSPECTOR_WEB_PAGE || path.join(root, 'build/web'),
  node: process.env.PROSPECTOR_WEB_NODE || path.join(root, 'build/web-build/prospector_node.js'),
  native: process.env.PROSPECTOR_NATIVE || path.join(root, 'build/dev/prospector'),
  chromium: process.env.PROSPECTOR_CHROMIUM || '/usr/bin/chromium',
};

/// A fresh folder under the system's temporary folder, removed when the process ends.
function tempFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `prospector-${name}-`));
  process.on('exit', () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

/// Runs `command` with `args` to its end; resolves with its exit code and output.
function run(command, args, options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { cwd: root, ...options });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, stdout, stderr }));
  });
}

/// Serves the page's folder on a free loopback port; resolves with its address and a stop.
function servePage() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts/web_server.py'), builds.page, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.stdout.once('data', (line) => {
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(line));
      if (!found) return reject(new Error(`the page server said: ${line}`));
      resolve({ url: found[1], stop: () => server.kill() });
    });
  });
}

/// Every entry of the save store in `dataDir`, key to value, exactly as stored.
function storedEntries(dataDir) {
  const read = 'import json, sqlite3, sys\n' +
               'db = sqlite3.connect(sys.argv[1])\n' +
               'print(json.dumps(dict(db.execute("SELECT key, value FROM entries"))))';
  return JSON.parse(execFileSync('python3', ['-c', read, path.join(dataDir, 'storage.sqlite3')]));
}

module.exports = { builds, root, tempFolder, run, servePage, storedEntries };
