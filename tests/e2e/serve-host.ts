import { type ChildProcess, spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { request } from './http-request';

export const repoRoot = path.resolve(import.meta.dirname, '../..');
// TWE_BUILD_DIR points the tests at another build (absolute, or relative to the repository).
export const serveBinary = path.resolve(repoRoot, process.env.TWE_BUILD_DIR ?? 'build', 'tarnwick-serve');

const READY_LINE = /^TarnwickEditor serving at ((http:\/\/127\.0\.0\.1:(\d+))\/\?token=([A-Za-z0-9_-]{32,}))$/;

export interface Exit {
  code: number | null;
  signal: NodeJS.Signals | null;
}

/** A command's answer: what it returned, or its error text. */
export interface Answer {
  ok?: unknown;
  error?: unknown;
}

export interface ServeHost {
  /** The address printed by the host, token included: what a user opens. */
  url: string;
  /** `http://127.0.0.1:PORT` */
  origin: string;
  port: number;
  token: string;
  home: string;
  /** The library root the host must use under this HOME. */
  dataDir: string;
  process: ChildProcess;
  /** Everything the host wrote to stdout so far. */
  stdout(): string;
  /** Everything the host wrote to stderr so far. */
  stderr(): string;
  /** Settles when the process has ended. */
  exited: Promise<Exit>;
  /** Sends a signal; SIGTERM is the host's exit request. */
  kill(signal?: NodeJS.Signals): void;
  /** SIGTERM, then SIGKILL after `graceMs`; removes a HOME the helper created. */
  stop(graceMs?: number): Promise<Exit>;
  /** Calls a command as `window` (the main window by default); any HTTP status but 200 fails. */
  invoke(command: string, args: Record<string, unknown>, window?: string): Promise<Answer>;
}

export interface StartOptions {
  /** Reuse a HOME (e.g. to restart on the same library); by default a fresh one is made and removed. */
  home?: string;
  args?: string[];
  readyTimeoutMs?: number;
}

function hostEnvironment(home: string): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
  // The library must follow HOME, never a data directory of the person running the tests.
  delete env.XDG_DATA_HOME;
  return env;
}

export async function startServeHost(options: StartOptions = {}): Promise<ServeHost> {
  const ownsHome = options.home === undefined;
  const home = options.home ?? (await mkdtemp(path.join(os.tmpdir(), 'twe-e2e-home-')));
  const child = spawn(serveBinary, options.args ?? [], {
    env: hostEnvironment(home),
    stdio: ['ignore', 'pipe', 'pipe'],
  });

  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk: string) => {
    stdout += chunk;
  });
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk: string) => {
    stderr += chunk;
  });

  const exited = new Promise<Exit>((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal }));
  });

  const cleanup = async () => {
    if (ownsHome) {
      await rm(home, { recursive: true, force: true });
    }
  };

  let ready: Address;
  try {
    ready = await readyLine(child, exited, options.readyTimeoutMs ?? 15_000, () => ({ stdout, stderr }));
  } catch (error) {
    // No pid: the executable never started, so there is nothing to wait for.
    if (child.pid !== undefined && child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
      await exited;
    }
    await cleanup();
    throw error;
  }

  const origin = ready.origin;
  const token = ready.token;
  return {
    ...ready,
    home,
    dataDir: path.join(home, '.local', 'share', 'TarnwickEditor'),
    process: child,
    stdout: () => stdout,
    stderr: () => stderr,
    exited,
    kill: (signal = 'SIGTERM') => {
      child.kill(signal);
    },
    async stop(graceMs = 5_000) {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
        await exited.finally(() => clearTimeout(timer));
      }
      await cleanup();
      return exited;
    },
    async invoke(command, args, window = 'main') {
      const reply = await request(origin, '/invoke/' + command, {
        method: 'POST',
        headers: { 'X-Twe-Token': token, 'X-Twe-Window': window, 'Content-Type': 'application/json' },
        body: JSON.stringify(args),
      });
      if (reply.status !== 200) {
        throw new Error(`${command} answered HTTP ${reply.status}: ${reply.body.slice(0, 200)}`);
      }
      return JSON.parse(reply.body) as Answer;
    },
  };
}

interface Address {
  url: string;
  origin: string;
  port: number;
  token: string;
}

function parseReadyLine(line: string): Address | null {
  const match = READY_LINE.exec(line);
  if (!match) {
    return null;
  }
  const [, url = '', origin = '', port = '', token = ''] = match;
  return { url, origin, port: Number(port), token };
}

function readyLine(
  child: ChildProcess,
  exited: Promise<Exit>,
  timeoutMs: number,
  output: () => { stdout: string; stderr: string },
): Promise<Address> {
  return new Promise((resolve, reject) => {
    const settle = (outcome: () => void) => {
      clearTimeout(timer);
      child.stdout?.off('data', scan);
      outcome();
    };
    const fail = (why: string) =>
      settle(() => {
        const { stdout, stderr } = output();
        reject(new Error(`tarnwick-serve ${why}; stdout: ${JSON.stringify(stdout)}; stderr: ${JSON.stringify(stderr)}`));
      });
    // Listeners run in order of registration, so the collector has already appended the chunk.
    const scan = () => {
      for (const line of output().stdout.split('\n').slice(0, -1)) {
        const address = parseReadyLine(line.trimEnd());
        if (address) {
          settle(() => resolve(address));
          return;
        }
      }
    };
    const timer = setTimeout(() => fail(`printed no address within ${timeoutMs} ms`), timeoutMs);
    child.once('error', (error) => fail(`could not start (${error.message})`));
    void exited.then((exit) => fail(`exited before it was ready (${exit.code ?? exit.signal})`));
    child.stdout?.on('data', scan);
  });
}
