// Front-end size: brotli (quality 11, text mode for text, 16 MiB window as the embedding tool uses)
// of every file of the built web front end and of the main script, plus the size of the blob
// actually embedded in the binary.
//
//   node bench/size_bench.mjs --build BUILD [--out results.json]
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

const { values: opt } = parseArgs({ options: { build: { type: 'string' }, out: { type: 'string' } } });
if (!opt.build) throw new Error('--build BUILD is required');
const build = path.resolve(opt.build);
const dist = path.join(build, 'web', 'dist');
if (!existsSync(path.join(dist, 'index.html'))) throw new Error(`no web build in ${dist}`);

const TEXT = /\.(html?|m?js|css|json|svg|txt|xml|map)$/i;
function brotli(buf, text) {
  return zlib.brotliCompressSync(buf, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_MODE]: text ? zlib.constants.BROTLI_MODE_TEXT : zlib.constants.BROTLI_MODE_GENERIC,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: buf.length,
    },
  }).length;
}

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const p = path.join(dir, name);
    return statSync(p).isDirectory() ? walk(p) : [p];
  });
}

const files = walk(dist).map((p) => {
  const buf = readFileSync(p);
  const key = '/' + path.relative(dist, p).split(path.sep).join('/');
  return { key, bytes: buf.length, brotli: brotli(buf, TEXT.test(p)) };
});
// The main script: the module script that index.html loads.
const html = readFileSync(path.join(dist, 'index.html'), 'utf8');
const src = /<script[^>]*type="module"[^>]*src="([^"]+)"/.exec(html)?.[1];
if (!src) throw new Error('index.html loads no module script');
const mainKey = '/' + path.posix.normalize(src.replace(/^\.?\//, ''));
const main = files.find((f) => f.key === mainKey);
if (!main) throw new Error(`main script ${mainKey} not in ${dist}`);
const blob = path.join(build, 'appconfig', 'generated', 'web_assets.bin');

const result = {
  files: files.sort((a, b) => b.brotli - a.brotli),
  total: { bytes: files.reduce((s, f) => s + f.bytes, 0), brotli: files.reduce((s, f) => s + f.brotli, 0) },
  main,
  embeddedBlobBytes: existsSync(blob) ? statSync(blob).size : null,
};
const json = JSON.stringify(result, null, 2);
if (opt.out) writeFileSync(opt.out, json);
else process.stdout.write(json + '\n');
