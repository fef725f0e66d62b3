// The same autopilot run played by the node build and by the native game: the same milestones
// at the same game times, and the same stored record, byte for byte.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { builds, tempFolder, run, storedEntries } = require('./support');

const runs = [
  { name: 'a fresh game through the tutorial', seconds: 150, record: [] },
  {
    name: 'a player past the tutorial with money for the gates',
    seconds: 120,
    record: ['tutorialCompleted=true', 'firstLaunce=false', 'money=400'],
  },
];

/// Plays `setup` with the program `command` (its first arguments `prefix`) in a fresh folder.
async function play(label, command, prefix, setup) {
  const dataDir = tempFolder(label);
  if (setup.record.length) {
    const set = await run(command, [...prefix, 'save', 'set', ...setup.record, '--data-dir', dataDir]);
    assert.equal(set.code, 0, `${label} save set: ${set.stderr}`);
  }
  const played = await run(command, [...prefix, 'play', '--headless', '--autopilot',
                                      '--seconds', String(setup.seconds), '--data-dir', dataDir]);
  assert.equal(played.code, 0, `${label} play: ${played.stderr}`);
  return { lines: played.stdout.split('\n').filter((line) => line.startsWith('autopilot: ')),
           entries: storedEntries(dataDir) };
}

for (const setup of runs) {
  test(`node and native play ${setup.name} alike`, async () => {
    const [native, node] = await Promise.all([
      play('native', builds.native, [], setup),
      play('node', process.execPath, ['--no-experimental-fetch', builds.node], setup),
    ]);
    assert.ok(native.lines.length > 3, `the native run printed too little:\n${native.lines.join('\n')}`);
    assert.deepEqual(node.lines, native.lines);
    assert.deepEqual(Object.keys(node.entries).sort(), Object.keys(native.entries).sort());
    for (const key of Object.keys(native.entries))
      assert.equal(node.entries[key], native.entries[key], `stored entry ${key}`);
  });
}
