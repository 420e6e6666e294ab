// The CPU of chromium's processes, read from /proc: its renderers, its GPU
// process (which composites and presents the frames) and its audio service
// (a utility process), found among the browser's descendants by their
// command lines.
'use strict';
const fs = require('node:fs');

const kKinds = [
  ['renderer', '--type=renderer'],
  ['gpu', '--type=gpu-process'],
  ['audio', '--utility-sub-type=audio.mojom.AudioService'],
];

// What `read` gives, or `otherwise` when the process or thread has ended.
function unlessEnded(read, otherwise) {
  try {
    return read();
  } catch {
    return otherwise;
  }
}

function readOr(file, otherwise) {
  return unlessEnded(() => fs.readFileSync(file, 'utf8'), otherwise);
}

// The parent of every live process.
function parents() {
  const parentOf = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readOr(`/proc/${name}/stat`, null);
    // After the command's name, which may hold blanks: the state, then the parent.
    if (stat !== null) {
      parentOf.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    }
  }
  return parentOf;
}

// Every live process under `rootPid`: its pid and its kind (or none).
function descendants(rootPid) {
  const children = new Map();
  for (const [pid, parent] of parents()) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const found = [];
  const waiting = [rootPid];
  while (waiting.length > 0) {
    for (const child of children.get(waiting.pop()) || []) {
      found.push(child);
      waiting.push(child);
    }
  }
  return found.map((pid) => {
    // Chromium writes its arguments over its command line, blank-separated.
    const args = readOr(`/proc/${pid}/cmdline`, '').split(/[\0 ]/);
    const kind = kKinds.find(([, arg]) => args.includes(arg));
    return {pid, kind: kind ? kind[0] : null};
  });
}

// The run time of all of a process's threads, in nanoseconds.
function runNs(pid) {
  let ns = 0;
  for (const thread of unlessEnded(() => fs.readdirSync(`/proc/${pid}/task`), [])) {
    ns += Number(readOr(`/proc/${pid}/task/${thread}/schedstat`, '0').split(' ')[0]);
  }
  return ns;
}

// The run time of the renderers, the GPU process and the audio process under `rootPid`,
// a Map from pid to {kind, ns}.
function sampleCpu(rootPid) {
  const sample = new Map();
  for (const {pid, kind} of descendants(rootPid)) {
    if (kind !== null) sample.set(pid, {kind, ns: runNs(pid)});
  }
  return sample;
}

// Each kind's share of a core between two samples `seconds` apart, in per
// cent; a process started between them counts from its start.
function cpuShares(first, last, seconds) {
  const shares = Object.fromEntries(kKinds.map(([kind]) => [kind, 0]));
  for (const [pid, {kind, ns}] of last) {
    const before = first.has(pid) ? first.get(pid).ns : 0;
    shares[kind] += ((ns - before) / 1e9 / seconds) * 100;
  }
  return shares;
}

module.exports = {sampleCpu, cpuShares};
