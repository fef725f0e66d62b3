// The node build's command line against the native one: the same steps on the same data folder
// give the same exit status, the same output and the same files. The steps go through what the
// browser's libraries lack and the build fills in (number formatting, moving a damaged store
// aside without replacing an earlier one).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { builds, tempFolder, run } = require('./support');

const garbage = (dir) => fs.writeFileSync(path.join(dir, 'storage.sqlite3'),
                                          Buffer.from('not a database, not at all'.repeat(40)));

// Each case: steps, each either command-line arguments (DIR is the data folder) or a function
// that changes the folder between commands.
const cases = [
  {
    name: 'save set and show',
    steps: [['save', 'set', 'money=1234', 'tutorialCompleted=true', 'scannerLevel=2',
             '--data-dir', 'DIR'],
            ['save', 'show', '--json', '--data-dir', 'DIR'],
            ['save', 'show', '--data-dir', 'DIR']],
  },
  {
    name: 'a damaged store moved aside twice, never over the first',
    steps: [garbage, ['save', 'show', '--data-dir', 'DIR'], ['save', 'reset', '--data-dir', 'DIR'],
            garbage, ['save', 'reset', '--data-dir', 'DIR'], ['save', 'show', '--data-dir', 'DIR']],
  },
  {
    name: 'numbers out of range named in the message',
    steps: [['play', '--headless', '--dt', '0.00001', '--data-dir', 'DIR'],
            ['play', '--headless', '--dt', '2.5', '--data-dir', 'DIR'],
            ['play', '--headless', '--width', '20', '--data-dir', 'DIR']],
  },
];

/// Runs the steps of `setup` with one build; returns what each command gave and the files left.
async function runSteps(label, command, prefix, steps) {
  const dir = tempFolder(label);
  const results = [];
  for (const step of steps) {
    if (typeof step === 'function') {
      step(dir);
      continue;
    }
    const args = step.map((arg) => (arg === 'DIR' ? dir : arg));
    const { code, stdout, stderr } = await run(command, [...prefix, ...args]);
    const plain = (text) => text.split(dir).join('DIR');
    results.push({ args: step.join(' '), code, stdout: plain(stdout), stderr: plain(stderr) });
  }
  return { results, files: fs.readdirSync(dir).sort() };
}

for (const { name, steps } of cases) {
  test(`node and native commands alike: ${name}`, async () => {
    const native = await runSteps('native', builds.native, [], steps);
    const node = await runSteps('node', process.execPath,
                                ['--no-experimental-fetch', builds.node], steps);
    assert.ok(native.results.some((r) => r.stdout || r.stderr), 'the commands said nothing');
    assert.deepEqual(node.results, native.results);
    assert.deepEqual(node.files, native.files);
  });
}
