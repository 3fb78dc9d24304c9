import { execFileSync } from 'node:child_process';
import { mkdir, readdir, symlink, writeFile } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type Reply, request } from './http-request';
import { type ServeHost, startServeHost } from './serve-host';

// Hostile and oversized requests against the browser host: each is refused or
// answered cleanly, and the host keeps serving.

let host: ServeHost;

beforeAll(async () => {
  host = await startServeHost();
});

afterAll(async () => {
  await host?.stop();
});

const MiB = 1024 * 1024;

function headers(extra: Record<string, string> = {}): Record<string, string> {
  return { 'X-Twe-Token': host.token, 'X-Twe-Window': 'main', 'Content-Type': 'application/json', ...extra };
}

function invoke(command: string, body: string, extra: Record<string, string> = {}): Promise<Reply> {
  return request(host.origin, '/invoke/' + command, { method: 'POST', headers: headers(extra), body });
}

async function expectServing(): Promise<void> {
  expect(host.process.exitCode).toBeNull();
  expect(host.process.signalCode).toBeNull();
  expect(await host.invoke('library_root_path', {})).toEqual({ ok: path.join(host.dataDir, 'Notebooks') });
}

interface RawReply {
  status: number;
  body: string;
}

// One request written byte for byte on its own connection: for headers and
// bodies that node:http would not send as given.
function rawRequest(head: string[], body: Buffer = Buffer.alloc(0)): Promise<RawReply> {
  return new Promise((resolve, reject) => {
    const socket = net.connect(host.port, '127.0.0.1');
    const received: Buffer[] = [];
    socket.on('data', (chunk: Buffer) => received.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => {
      const text = Buffer.concat(received).toString('latin1');
      const status = /^HTTP\/1\.[01] (\d{3})/.exec(text)?.[1];
      resolve({ status: Number(status ?? 0), body: text.slice(text.indexOf('\r\n\r\n') + 4) });
    });
    socket.write(Buffer.concat([Buffer.from([...head, 'Connection: close', '', ''].join('\r\n'), 'latin1'), body]));
  });
}

function invokeHead(command: string, length: number, extra: string[] = []): string[] {
  return [
    `POST /invoke/${command} HTTP/1.1`,
    `Host: 127.0.0.1:${host.port}`,
    `X-Twe-Token: ${host.token}`,
    'X-Twe-Window: main',
    'Content-Type: application/json',
    `Content-Length: ${length}`,
    ...extra,
  ];
}

async function listing(directory: string): Promise<string[]> {
  return (await readdir(directory, { recursive: true })).sort();
}

describe('the token', () => {
  it('lets nothing through without the exact token in a header or the cookie', async () => {
    const token = host.token;
    const other = (character: string) => (character === 'A' ? 'B' : 'A');
    const flipped = token.toUpperCase() === token ? token.toLowerCase() : token.toUpperCase();
    const refused: [string, Record<string, string>][] = [
      ['no token', {}],
      ['an empty token', { 'X-Twe-Token': '' }],
      ['one character short', { 'X-Twe-Token': token.slice(0, -1) }],
      ['one character more', { 'X-Twe-Token': token + 'A' }],
      ['the last character changed', { 'X-Twe-Token': token.slice(0, -1) + other(token.slice(-1)) }],
      ['twice the token', { 'X-Twe-Token': token + token }],
      ['the token in another case', { 'X-Twe-Token': flipped }],
      ['the token with a blank inside', { 'X-Twe-Token': token.slice(0, 8) + ' ' + token.slice(8) }],
      ['a cookie of another name', { Cookie: `twe-tokens=${token}` }],
      ['a cookie value with more after the token', { Cookie: `twe-token=${token}x` }],
    ];
    for (const [why, header] of refused) {
      const reply = await request(host.origin, '/invoke/create_notebook', {
        method: 'POST',
        headers: { 'X-Twe-Window': 'main', 'Content-Type': 'application/json', ...header },
        body: JSON.stringify({ preferredName: 'Intruder' }),
      });
      expect(reply.status, why).toBe(403);
    }
    expect(await listing(path.join(host.dataDir, 'Notebooks'))).not.toContain('Intruder');
  });

  it('takes the token from the address only for the page itself', async () => {
    const query = 'token=' + host.token;
    const refused: [string, string, string][] = [
      ['a command', 'POST', `/invoke/library_root_path?${query}`],
      ['the event stream', 'GET', `/events?window=main&${query}`],
      ['an asset', 'GET', `/asset?path=${encodeURIComponent(path.join(host.dataDir, 'app-prefs.json'))}&${query}`],
      ['another interface file', 'GET', `/index.html?${query}`],
      ['the page by POST', 'POST', `/?${query}`],
    ];
    for (const [why, method, target] of refused) {
      const reply = await request(host.origin, target, {
        method,
        headers: { 'X-Twe-Window': 'main' },
        headersOnly: true,
      });
      expect(reply.status, why).toBe(403);
    }
    const page = await request(host.origin, `/?${query}`);
    expect(page.status).toBe(200);
    expect(page.headers['set-cookie']?.[0]).toContain(`=${host.token};`);
  });
});

describe('Host and Origin', () => {
  it('refuses every Host but the bound address and port', async () => {
    const port = host.port;
    const refused = [
      `localhost:${port}`,
      '127.0.0.1',
      `127.0.0.1:${port + 1}`,
      `127.1:${port}`,
      `2130706433:${port}`,
      `0x7f000001:${port}`,
      `[::1]:${port}`,
      `127.0.0.1.:${port}`,
      `127.0.0.1:0${port}`,
      `user@127.0.0.1:${port}`,
      `127.0.0.1:${port}@attacker.invalid`,
      `attacker.invalid:${port}`,
    ];
    for (const value of refused) {
      const reply = await invoke('library_root_path', '{}', { Host: value });
      expect(reply.status, value).toBe(403);
    }
    for (const duplicate of [[`127.0.0.1:${port}`, 'attacker.invalid'], ['attacker.invalid', `127.0.0.1:${port}`]]) {
      const reply = await rawRequest([
        'POST /invoke/library_root_path HTTP/1.1',
        ...duplicate.map((value) => `Host: ${value}`),
        `X-Twe-Token: ${host.token}`,
        'X-Twe-Window: main',
        'Content-Length: 2',
      ], Buffer.from('{}'));
      expect(reply.status, duplicate.join(' + ')).not.toBe(200);
    }
  });

  it('refuses every Origin but the host\'s own', async () => {
    const port = host.port;
    const refused = [
      'null',
      `https://127.0.0.1:${port}`,
      `http://localhost:${port}`,
      'http://127.0.0.1',
      `http://127.0.0.1:${port}/`,
      `http://127.0.0.1:${port}.attacker.invalid`,
      `http://127.0.0.1:${port}@attacker.invalid`,
      `HTTP://127.0.0.1:${port}`,
      `http://[::1]:${port}`,
      'file://',
    ];
    for (const value of refused) {
      const reply = await invoke('create_notebook', JSON.stringify({ preferredName: 'Intruder' }), { Origin: value });
      expect(reply.status, value).toBe(403);
    }
    expect(await listing(path.join(host.dataDir, 'Notebooks'))).not.toContain('Intruder');
    expect((await invoke('library_root_path', '{}', { Origin: host.origin })).status).toBe(200);
  });
});

describe('the asset address', () => {
  let outsideDir: string;
  let probeDir: string;
  let socketServer: net.Server;

  beforeAll(async () => {
    outsideDir = host.home;
    probeDir = path.join(host.dataDir, 'probe');
    await mkdir(probeDir);
    await writeFile(path.join(outsideDir, 'outside.txt'), 'outside secret');
    await writeFile(path.join(probeDir, 'inside.txt'), 'inside');
    await symlink(path.join(outsideDir, 'outside.txt'), path.join(probeDir, 'link-out'));
    await symlink(outsideDir, path.join(probeDir, 'dir-out'));
    await symlink('/dev/zero', path.join(probeDir, 'device'));
    const sibling = path.join(path.dirname(host.dataDir), path.basename(host.dataDir) + '-other');
    await mkdir(sibling);
    await writeFile(path.join(sibling, 'outside.txt'), 'outside secret');
    execFileSync('mkfifo', [path.join(probeDir, 'fifo')]);
    socketServer = net.createServer();
    await new Promise<void>((resolve) => socketServer.listen(path.join(probeDir, 'socket'), resolve));
  });

  afterAll(() => {
    socketServer?.close();
  });

  const assetOf = (file: string) => '/asset?path=' + encodeURIComponent(file);

  async function asset(target: string): Promise<Reply> {
    return request(host.origin, target, { headers: { 'X-Twe-Token': host.token } });
  }

  it('serves a regular file inside the application-support directory', async () => {
    const reply = await asset(assetOf(path.join(probeDir, 'inside.txt')));
    expect({ status: reply.status, body: reply.body }).toEqual({ status: 200, body: 'inside' });
  });

  it('refuses ways out of the directory and everything but regular files', async () => {
    const data = host.dataDir;
    const sibling = path.join(path.dirname(data), path.basename(data) + '-other', 'outside.txt');
    const refused: [string, string][] = [
      ['.. components', `/asset?path=${data}/../../../outside.txt`],
      ['.. with encoded slashes', `/asset?path=${data}/..%2F..%2F..%2Foutside.txt`],
      ['encoded dots', `/asset?path=${data}/%2e%2e/%2e%2e/%2E%2E/outside.txt`],
      ['all of it encoded', assetOf(`${data}/../../../outside.txt`)],
      ['dots encoded twice', `/asset?path=${data}/%252e%252e/%252e%252e/%252e%252e/outside.txt`],
      ['.. after a file inside', `/asset?path=${data}/probe/inside.txt/../../../../../outside.txt`],
      ['a link to a file outside', assetOf(path.join(probeDir, 'link-out'))],
      ['a path through a link to a directory outside', assetOf(path.join(probeDir, 'dir-out', 'outside.txt'))],
      ['a link to a device', assetOf(path.join(probeDir, 'device'))],
      ['a sibling directory sharing the name as prefix', assetOf(sibling)],
      ['a file outside, named directly', assetOf(path.join(host.home, 'outside.txt'))],
      ['a named pipe', assetOf(path.join(probeDir, 'fifo'))],
      ['a socket', assetOf(path.join(probeDir, 'socket'))],
      ['a directory inside', assetOf(probeDir)],
      ['the directory itself', assetOf(data)],
      ['the directory with a final slash', assetOf(data + '/')],
      ['a missing file inside', assetOf(path.join(probeDir, 'missing.txt'))],
      ['a relative path', assetOf('probe/inside.txt')],
      ['no path', '/asset'],
      ['an empty path', '/asset?path='],
    ];
    for (const [why, target] of refused) {
      const reply = await asset(target);
      expect(reply.status, why).toBe(404);
      expect(reply.body, why).not.toContain('outside secret');
    }
    const outOfTheInterface = [
      '/..%2F..%2F..%2Fetc%2Fpasswd',
      '/%2e%2e/%2e%2e/%2e%2e/etc/passwd',
      '/asset/..%2F..%2Foutside.txt',
    ];
    for (const target of outOfTheInterface) {
      const reply = await asset(target);
      expect(reply.status, target).not.toBe(200);
    }
    await expectServing();
  });
});

describe('request bodies', () => {
  let notePath: string;
  let initial: string;

  beforeAll(async () => {
    const notebook = await host.invoke('create_notebook', { preferredName: 'Probe' });
    const created = await host.invoke('create_note', { notebookPath: notebook.ok, title: 'Big' });
    notePath = created.ok as string;
    initial = (await host.invoke('read_note', { path: notePath })).ok as string;
  });

  // The 64 MiB note would slow down every later search.
  afterAll(async () => {
    expect(await host.invoke('move_note_to_trash', { path: notePath })).toEqual({ ok: null });
    expect(await host.invoke('empty_trash', {})).toEqual({ ok: null });
  });

  it('takes a 64 MiB argument object and a 64 MiB note', { timeout: 60_000 }, async () => {
    const ignored = JSON.stringify({ unread: 'x'.repeat(64 * MiB) });
    const root = JSON.parse((await invoke('library_root_path', ignored)).body) as unknown;
    expect(root).toEqual({ ok: path.join(host.dataDir, 'Notebooks') });

    const content = `# Big\n\n${'0123456789abcdef\n'.repeat(4 * MiB)}`;
    expect(await host.invoke('write_note', { path: notePath, content, expectedContent: initial })).toEqual({ ok: null });
    const read = (await host.invoke('read_note', { path: notePath })).ok as string;
    expect(read.length).toBe(content.length);
    expect(read === content).toBe(true);
    // Later probes search the library many times over: leave it small again.
    expect(await host.invoke('write_note', { path: notePath, content: initial, expectedContent: content })).toEqual({ ok: null });
  });

  it('refuses 64 MiB that are not JSON', async () => {
    const reply = await invoke('library_root_path', '{'.repeat(64 * MiB));
    expect(reply.status).toBe(400);
    const garbage = await invoke('library_root_path', 'x'.repeat(64 * MiB));
    expect(garbage.status).toBe(400);
    await expectServing();
  });

  it('refuses a body over 512 MiB before reading it', async () => {
    const declared = 512 * MiB + 1;
    const reply = await rawRequest(invokeHead('library_root_path', declared, ['Expect: 100-continue']));
    expect(reply.status).toBe(413);
    await expectServing();
  });

  it('refuses a chunked body once it grows over 512 MiB', { timeout: 120_000 }, async () => {
    const reply = await new Promise<RawReply>((resolve, reject) => {
      const socket = net.connect(host.port, '127.0.0.1');
      const received: Buffer[] = [];
      socket.on('data', (chunk: Buffer) => received.push(chunk));
      socket.on('error', reject);
      socket.on('close', () => {
        const text = Buffer.concat(received).toString('latin1');
        resolve({ status: Number(/^HTTP\/1\.[01] (\d{3})/.exec(text)?.[1] ?? 0), body: text });
      });
      const size = Buffer.from(`${MiB.toString(16)}\r\n`);
      const chunk = Buffer.concat([size, Buffer.alloc(MiB, 0x20), Buffer.from('\r\n')]);
      const head = [
        'POST /invoke/library_root_path HTTP/1.1',
        `Host: 127.0.0.1:${host.port}`,
        `X-Twe-Token: ${host.token}`,
        'X-Twe-Window: main',
        'Transfer-Encoding: chunked',
        'Connection: close',
        '',
        '',
      ].join('\r\n');
      socket.write(head);
      let sent = 0;
      const pump = () => {
        while (sent < 513) {
          sent += 1;
          if (!socket.write(chunk)) {
            socket.once('drain', pump);
            return;
          }
        }
        socket.write('0\r\n\r\n');
      };
      pump();
    });
    expect(reply.status).toBe(413);
    await expectServing();
  });
});

describe('many requests at once', () => {
  it('answers 200 invocations sent in parallel, sync and async alike', async () => {
    const expected = await host.invoke('list_notebooks', {});
    const replies = await Promise.all(
      Array.from({ length: 200 }, (_, index) =>
        index % 2 === 0 ? host.invoke('list_notebooks', {}) : host.invoke('search_notes', { query: 'TarnwickEditor' }),
      ),
    );
    replies.forEach((reply, index) => {
      if (index % 2 === 0) {
        expect(reply, `call ${index}`).toEqual(expected);
      } else {
        expect(Array.isArray(reply.ok), `call ${index}`).toBe(true);
      }
    });
    await expectServing();
  });
});

describe('command arguments', () => {
  it('answers 16 MiB strings with an error string and changes nothing', { timeout: 60_000 }, async () => {
    const before = await listing(path.join(host.dataDir, 'Notebooks'));
    const huge = 'a'.repeat(16 * MiB);
    // Every component is looked at for a symbolic link: a million take a while.
    const deepPath = 'a/'.repeat(MiB);
    const cases: [string, Record<string, unknown>][] = [
      ['read_note', { path: huge }],
      ['read_note', { path: deepPath }],
      ['write_note', { path: deepPath, content: 'x', expectedContent: '' }],
      ['create_note', { notebookPath: 'Probe', title: huge }],
      ['create_notebook', { preferredName: huge }],
      ['rename_note', { path: 'Probe/Big', newTitle: huge }],
      ['move_note', { path: 'Probe/Big', toNotebookPath: huge }],
      ['store_note_asset', { notePath: 'Probe/Big', sourcePath: '/' + huge }],
      ['restore_trash_item', { id: huge }],
    ];
    for (const [command, args] of cases) {
      const answer = await host.invoke(command, args);
      expect(typeof answer.error, command).toBe('string');
    }
    const search = await host.invoke('search_notes', { query: huge });
    expect(search).toEqual({ ok: [] });
    expect(await listing(path.join(host.dataDir, 'Notebooks'))).toEqual(before);
    await expectServing();
  });

  it('refuses bodies nested deeper than any command needs, before parsing', async () => {
    const depth = 100_000;
    const cases: [string, string][] = [
      ['arrays', '['.repeat(depth) + ']'.repeat(depth)],
      ['objects', '{"a":'.repeat(depth) + '1' + '}'.repeat(depth)],
      ['an argument', `{"path":${'['.repeat(depth)}${']'.repeat(depth)}}`],
      ['an unread key', `{"unread":${'['.repeat(depth)}${']'.repeat(depth)}}`],
      ['unclosed arrays', '['.repeat(10 * depth)],
    ];
    for (const [why, body] of cases) {
      const reply = await invoke('read_note', body);
      expect({ status: reply.status, body: reply.body }, why).toEqual({
        status: 400,
        body: 'the body is refused: the JSON is nested more than 64 levels deep',
      });
    }
    await expectServing();
  });

  it('refuses ill-formed UTF-8 as a clean error and writes nothing', async () => {
    const before = await listing(path.join(host.dataDir, 'Notebooks'));
    const name = (bytes: number[]) =>
      Buffer.concat([Buffer.from('{"preferredName":"Bad'), Buffer.from(bytes), Buffer.from('"}')]);
    const cases: [string, Buffer][] = [
      ['a stray continuation byte', name([0x80])],
      ['0xff', name([0xff])],
      ['an overlong slash', name([0xc0, 0xaf])],
      ['an encoded surrogate', name([0xed, 0xa0, 0x80])],
      ['a sequence cut short', name([0xe4, 0xb8])],
      ['beyond U+10FFFF', name([0xf4, 0x90, 0x80, 0x80])],
      ['an escaped lone surrogate', Buffer.from('{"preferredName":"Bad\\ud800"}')],
      ['an ill-formed key', Buffer.concat([Buffer.from('{"'), Buffer.from([0xff]), Buffer.from('":1}')])],
    ];
    for (const [why, body] of cases) {
      const reply = await rawRequest(invokeHead('create_notebook', body.length), body);
      expect(reply.status, why).toBe(400);
      expect(reply.body, why).toBe('the body is refused: the text is not JSON');
    }
    const label = Buffer.from('{}');
    const head = invokeHead('library_root_path', label.length).filter((line) => !line.startsWith('X-Twe-Window'));
    const badWindow = await rawRequest([...head, 'X-Twe-Window: ma\xffin'], label);
    expect(badWindow.status).toBe(200);
    expect(typeof (JSON.parse(badWindow.body) as { error?: unknown }).error).toBe('string');
    expect(await listing(path.join(host.dataDir, 'Notebooks'))).toEqual(before);
    await expectServing();
  });
});
