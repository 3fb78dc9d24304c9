// The idle cost of an open desktop window on a library of 10,000 notes in 500 notebooks: CPU of
// the application's processes (the app and WebKit's processes below it) over a minute with
// nothing happening, against 2 % of one core. Run under a display (bench/run starts Xvfb).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repoRoot, report } from './common.mjs';

const build = process.argv[2] ?? 'build';
const SETTLE_MS = 20_000;
const MEASURE_MS = 60_000;
const TICKS = 100; // USER_HZ on Linux

function writeLibrary(home) {
  const notebooks = path.join(home, '.local/share/TarnwickEditor/Notebooks');
  const writeNotes = (dir) => {
    for (let index = 1; index <= 20; index++) {
      const name = `笔记 ${index}`;
      mkdirSync(path.join(dir, name), { recursive: true });
      writeFileSync(path.join(dir, name, name + '.md'), `# ${name}\n\n${'一段正文。'.repeat(40)}\n`);
    }
  };
  for (let top = 1; top <= 50; top++) {
    const dir = path.join(notebooks, `项目 ${top}`);
    writeNotes(dir);
    for (let child = 1; child <= 9; child++) {
      writeNotes(path.join(dir, `分组 ${child}`));
    }
  }
  mkdirSync(path.join(home, '.local/share/TarnwickEditor/Trash'), { recursive: true });
}

function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // The process ended while we looked.
    }
  }
  const tree = [];
  const visit = (pid) => {
    tree.push(pid);
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(root);
  return tree;
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // Gone: its time is no longer counted anywhere, which is what we want for an idle window.
    }
  }
  return ticks;
}

const home = mkdtempSync(path.join(os.tmpdir(), 'twe-idle-'));
writeLibrary(home);
const env = { ...process.env, HOME: home };
delete env.XDG_DATA_HOME;
const app = spawn(path.join(repoRoot, build, 'tarnwick-editor'), [], { env, stdio: 'ignore' });
try {
  await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
  const pids = processTree(app.pid);
  const before = cpuTicks(pids);
  await new Promise((resolve) => setTimeout(resolve, MEASURE_MS));
  const seconds = (cpuTicks(processTree(app.pid)) - before) / TICKS;
  const percent = (seconds / (MEASURE_MS / 1000)) * 100;
  process.exitCode = report('ui-idle-cpu', percent, 2, 1, '% of one core') ? 0 : 1;
} finally {
  app.kill('SIGKILL');
  rmSync(home, { recursive: true, force: true });
}
