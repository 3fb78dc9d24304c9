// The JavaScript a window loads before any note opens, compressed with Brotli at the quality the
// executables embed it with, against the 150 KB budget.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { constants, brotliCompressSync } from 'node:zlib';
import { repoRoot, report } from './common.mjs';

const dist = path.join(repoRoot, 'ui', 'dist');
const html = readFileSync(path.join(dist, 'index.html'), 'utf8');
const scripts = [...html.matchAll(/<(?:script[^>]*\ssrc|link[^>]*rel="modulepreload"[^>]*\shref)="([^"]+\.js)"/g)].map((match) => match[1]);
let bytes = 0;
for (const script of new Set(scripts)) {
  const source = readFileSync(path.join(dist, script));
  bytes += brotliCompressSync(source, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
}
process.exitCode = report('ui-initial-js', bytes / 1024, 150, 1, 'KB') ? 0 : 1;
