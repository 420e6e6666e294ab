// The static server of ./play --web and of the browser tests, asked in raw
// HTTP so that broken request lines reach it as written: the folder's files
// in the copies the build compressed, nothing outside the folder, nothing
// kept from one request to the next, and the command's start-up checks.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const v8 = require('node:v8');
const vm = require('node:vm');
const zlib = require('node:zlib');
const {serve} = require('../../tools/serve-web.js');

const kServer = path.resolve(__dirname, '../../tools/serve-web.js');
const kUsage = 'usage: tools/serve-web.js FOLDER [PORT] [--nats ws://127.0.0.1:N]\n';
const kWasm = Buffer.concat([Buffer.from('\0asm\x01\0\0\0'), Buffer.alloc(4000, 'lettervloed')]);
// As large as the whole dictionary, so that an answer takes many writes.
const kWords = Buffer.from('TAFELBILJART\n'.repeat(40000));

// The response to `text`, sent raw on a connection of its own, which then
// shuts its side (shutdown(SHUT_WR)) where `halfClose` says so: status,
// headers by lower-case name, and the body's bytes.
function rawExchange(port, text, halfClose) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    const socket = net.connect(port, '127.0.0.1', () =>
      halfClose ? socket.end(text) : socket.write(text),
    );
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    // A server that never answers fails the row rather than stopping the table.
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer')));
    socket.on('close', () => {
      const raw = Buffer.concat(chunks);
      const end = raw.indexOf('\r\n\r\n');
      const [status, ...fields] = raw.subarray(0, end).toString('latin1').split('\r\n');
      const named = fields.map((field) => field.match(/^([^:]+):\s*(.*)$/).slice(1));
      resolve({
        status: Number(status.split(' ')[1]),
        headers: Object.fromEntries(named.map(([name, value]) => [name.toLowerCase(), value])),
        body: raw.subarray(end + 4),
      });
    });
  });
}

// The response to `line` (a request line without its version) with
// `headers`, on a connection of its own.
function exchange(port, line, headers = {}) {
  const text = [`${line} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close']
    .concat(Object.entries(headers).map(([name, value]) => `${name}: ${value}`))
    .join('\r\n');
  return rawExchange(port, text + '\r\n\r\n', false);
}

// The folder served: the page, a .wasm with both copies beside it, a script
// with only its .gz, a hashed name and one with too few hex digits for one,
// a dotfile, a folder named like a file, and symlinks in it and out of it
// (secret.html lies beside the folder); and a list as large as the dictionary.
function makeSite(dir) {
  const site = path.join(dir, 'site');
  const write = (name, content) => fs.writeFileSync(path.join(site, name), content);
  fs.mkdirSync(path.join(site, 'folder.js'), {recursive: true});
  fs.writeFileSync(path.join(dir, 'secret.html'), 'outside');
  write('index.html', 'the page');
  write('lettervloed.wasm', kWasm);
  write('lettervloed.wasm.br', zlib.brotliCompressSync(kWasm));
  write('lettervloed.wasm.gz', zlib.gzipSync(kWasm));
  write('app.js', 'the script');
  write('app.js.gz', zlib.gzipSync('the script'));
  write('lettervloed.3f9a1c2e5b7d.wasm', kWasm);
  write('lettervloed.3f9a1c2e.wasm', kWasm);
  write('woorden.txt', kWords);
  write('.hidden', 'hidden');
  fs.symlinkSync('index.html', path.join(site, 'alias.html'));
  fs.symlinkSync('../secret.html', path.join(site, 'link.html'));
  fs.symlinkSync('..', path.join(site, 'out'));
  fs.symlinkSync('/etc/passwd', path.join(site, 'passwd.html'));
  return site;
}

const kNoCache = 'no-cache';
const kImmutable = 'public, max-age=31536000, immutable';
const kVary = 'Accept-Encoding';
const kNotFound = {status: 404, body: 'Not Found\n'};
const kBad = {status: 400, body: 'Bad Request\n'};
const kNotAllowed = {status: 405, body: 'Method Not Allowed\n', headers: {allow: 'GET, HEAD'}};

// Each row: the request line, its headers, and the answer wanted: status,
// headers (null: absent) and body (`copy`: a file of the folder, as it lies).
// Every answer also carries nosniff, and each row finds the server still
// answering after the rows before it.
function requestTable(etag) {
  const wasm = {'content-type': 'application/wasm', vary: kVary, 'cache-control': kNoCache};
  return [
    {
      line: 'GET /',
      status: 200,
      body: 'the page',
      headers: {
        'content-type': 'text/html; charset=utf-8',
        'cache-control': kNoCache,
        vary: kVary,
        etag: /^W\/".+"$/,
        'content-encoding': null,
      },
    },
    {line: 'GET /index.html?mono', status: 200, body: 'the page'},
    {line: 'GET http://127.0.0.1/index.html', status: 200, body: 'the page'},
    {line: 'GET /alias.html', status: 200, body: 'the page'},
    {
      line: 'HEAD /lettervloed.wasm',
      status: 200,
      body: '',
      headers: {...wasm, 'content-length': String(kWasm.length)},
    },
    {
      line: 'GET /lettervloed.wasm',
      status: 200,
      copy: 'lettervloed.wasm',
      headers: {...wasm, 'content-encoding': null},
    },
    ...[
      ['br', 'br'],
      ['gzip, deflate, br, zstd', 'br'],
      ['*', 'br'],
      ['gzip, br;q=0', 'gzip'],
      ['br;q=0.5, gzip;q=0.9', 'gzip'],
      ['gzip;q=0', null],
      ['identity;q=0', null],
    ].map(([accepted, encoding]) => ({
      line: 'GET /lettervloed.wasm',
      with: {'Accept-Encoding': accepted},
      status: 200,
      copy:
        {br: 'lettervloed.wasm.br', gzip: 'lettervloed.wasm.gz'}[encoding] || 'lettervloed.wasm',
      headers: {...wasm, 'content-encoding': encoding},
    })),
    {
      line: 'GET /app.js',
      with: {'Accept-Encoding': 'br, gzip'},
      status: 200,
      copy: 'app.js.gz',
      headers: {'content-type': 'text/javascript; charset=utf-8', 'content-encoding': 'gzip'},
    },
    {
      line: 'GET /lettervloed.3f9a1c2e5b7d.wasm',
      status: 200,
      copy: 'lettervloed.3f9a1c2e5b7d.wasm',
      headers: {'cache-control': kImmutable},
    },
    // Eight hex digits are not a name by contents: the hasher writes twelve.
    {line: 'GET /lettervloed.3f9a1c2e.wasm', status: 200, headers: {'cache-control': kNoCache}},
    {
      line: 'GET /index.html',
      with: {'If-None-Match': etag},
      status: 304,
      body: '',
      headers: {etag, 'cache-control': kNoCache, vary: kVary},
    },
    {line: 'GET /index.html', with: {'If-None-Match': 'W/"other"'}, status: 200, body: 'the page'},
    {
      line: 'GET /lettervloed.wasm',
      with: {Range: 'bytes=0-3'},
      status: 206,
      body: '\0asm',
      headers: {'content-range': `bytes 0-3/${kWasm.length}`},
    },
    {
      line: 'GET /lettervloed.wasm',
      with: {Range: 'bytes=5-2'},
      status: 416,
      headers: {'content-range': `bytes */${kWasm.length}`},
    },
    {line: 'GET //[', ...kBad},
    {line: 'GET http://[', ...kBad},
    {line: 'GET /%', ...kBad},
    {line: 'GET /%e9.html', ...kBad},
    {line: 'GET /index.html%00', ...kBad},
    // A well-formed path (segments "" and ":99999"), naming no file.
    {line: 'GET //:99999', ...kNotFound},
    {line: 'GET /../secret.html', ...kNotFound},
    {line: 'GET /..%2fsecret.html', ...kNotFound},
    {line: 'GET /%2e%2e%2fsecret.html', ...kNotFound},
    {line: 'GET /link.html', ...kNotFound},
    {line: 'GET /out/secret.html', ...kNotFound},
    {line: 'GET /passwd.html', ...kNotFound},
    {line: 'GET /folder.js', ...kNotFound},
    {line: 'GET /missing.js', ...kNotFound},
    {line: 'GET /.hidden', ...kNotFound},
    {line: 'POST /', with: {'Content-Length': '4'}, ...kNotAllowed},
    {line: 'PUT /index.html', ...kNotAllowed},
    {line: 'DELETE /index.html', ...kNotAllowed},
    {line: 'OPTIONS *', ...kNotAllowed},
    // HTTP/1.1 allows one Host header.
    {line: 'GET /', with: {Host: 'other.example'}, ...kBad},
    {line: 'GET /', status: 200, body: 'the page'},
  ];
}

// What in `got` is not as `row` wants it from `folder`, one text each.
function differences(row, got, folder) {
  const wanted = {status: row.status, 'x-content-type-options': 'nosniff', ...row.headers};
  const found = {status: got.status, ...got.headers};
  const differ = Object.entries(wanted)
    .filter(([name, value]) =>
      value instanceof RegExp
        ? !value.test(found[name] || '')
        : found[name] !== (value ?? undefined),
    )
    .map(([name, value]) => `${name} ${found[name]}, wanted ${value}`);
  if (row.copy && !got.body.equals(fs.readFileSync(path.join(folder, row.copy)))) {
    differ.push(`the body is not ${row.copy}`);
  } else if (!row.copy && row.body !== undefined && got.body.toString('latin1') !== row.body) {
    const body = JSON.stringify(got.body.toString('latin1').slice(0, 40));
    differ.push(`body ${body}, wanted ${JSON.stringify(row.body)}`);
  }
  return differ;
}

// The command's exit status, what it wrote to stderr, and whether it was
// still running after its first line on stdout (then it is stopped).
function runServer(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [kServer, ...args]);
    let stdout = '';
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (stdout.includes('\n')) child.kill();
    });
    child.on('close', (code, signal) => resolve({code, signal, stdout, stderr}));
  });
}

// The command serving `folder` on a free port: its process and address.
function startServer(folder) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [kServer, folder, '0']);
    let stdout = '';
    child.on('error', reject);
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const url = stdout.match(/(http:\/\/127\.0\.0\.1:\d+\/)/);
      if (url) resolve({child, port: Number(new URL(url[1]).port)});
    });
  });
}

// A process's open descriptors and its peak resident memory in bytes.
function processUse(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return {
    descriptors: fs.readdirSync(`/proc/${pid}/fd`).length,
    peakBytes: Number(status.match(/^VmHWM:\s+(\d+) kB$/m)[1]) * 1024,
  };
}

// Sends `count` pipelined requests for `target` on a connection, and closes
// it once the first answer's bytes have come.
function pipelineAndClose(port, target, count) {
  return new Promise((resolve, reject) => {
    const request = `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`;
    const socket = net.connect(port, '127.0.0.1', () => socket.write(request.repeat(count)));
    let received = 0;
    socket.on('data', (chunk) => {
      received += chunk.length;
      if (received > kWords.length) socket.destroy();
    });
    socket.on('error', reject);
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer')));
    socket.on('close', resolve);
  });
}

describe('the static server', {timeout: 60000}, () => {
  let dir;
  let folder;
  let site;
  let port;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-serve-'));
    folder = makeSite(dir);
    site = await serve(folder);
    port = Number(new URL(site.url).port);
  });
  after(async () => {
    if (site) await site.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  test('listens on 127.0.0.1 only', () => {
    assert.match(site.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  });

  test('answers each raw request of the table, and goes on', async () => {
    const {etag} = (await exchange(port, 'GET /index.html')).headers;
    const wrong = [];
    for (const row of requestTable(etag)) {
      const what = `${row.line} ${JSON.stringify(row.with || {})}`;
      try {
        const got = await exchange(port, row.line, row.with);
        wrong.push(...differences(row, got, folder).map((text) => `${what}: ${text}`));
      } catch (error) {
        wrong.push(`${what}: ${error.message}`);
      }
    }
    assert.deepEqual(wrong, []);
  });

  test('a half-closed client gets its whole answer, over HTTP/1.1 and HTTP/1.0', async () => {
    const wrong = [];
    for (const version of ['1.1', '1.0']) {
      const got = await rawExchange(
        port,
        `GET /woorden.txt HTTP/${version}\r\nHost: 127.0.0.1\r\n\r\n`,
        true,
      );
      if (got.status !== 200 || !got.body.equals(kWords)) {
        wrong.push(`HTTP/${version}: ${got.status}, ${got.body.length} of ${kWords.length} bytes`);
      }
    }
    assert.deepEqual(wrong, []);
  });

  test('sends the next copy where the one it picked vanishes before it is sent', async () => {
    // As a rebuild removes a copy between the server's look and send's: each
    // copy named goes just after the server has seen it.
    const stat = fs.promises.stat;
    const wrong = [];
    for (const [vanishing, encoding] of [
      [['.br'], 'gzip'],
      [['.br', '.gz'], undefined],
    ]) {
      const file = path.join(folder, 'vanishing.wasm');
      fs.writeFileSync(file, kWasm);
      fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(kWasm));
      fs.writeFileSync(`${file}.gz`, zlib.gzipSync(kWasm));
      fs.promises.stat = async (name, ...rest) => {
        const found = await stat(name, ...rest);
        if (vanishing.some((suffix) => name === file + suffix)) fs.rmSync(name);
        return found;
      };
      try {
        const got = await exchange(port, 'GET /vanishing.wasm', {'Accept-Encoding': 'br, gzip'});
        if (got.status !== 200 || got.headers['content-encoding'] !== encoding) {
          wrong.push(`${vanishing} gone: ${got.status} ${got.headers['content-encoding']}`);
        } else if (!(encoding ? zlib.gunzipSync(got.body) : got.body).equals(kWasm)) {
          wrong.push(`${vanishing} gone: not the file`);
        }
      } finally {
        fs.promises.stat = stat;
      }
    }
    assert.deepEqual(wrong, []);
  });

  test('closes the files of pipelined answers when their connections go, its memory bounded', async () => {
    const server = await startServer(folder);
    try {
      await exchange(server.port, 'GET /woorden.txt');
      const baseline = processUse(server.child.pid);
      await Promise.all(
        Array.from({length: 10}, () => pipelineAndClose(server.port, '/woorden.txt', 1000)),
      );
      let use = processUse(server.child.pid);
      for (let waited = 0; use.descriptors > baseline.descriptors && waited < 1000; waited += 50) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        use = processUse(server.child.pid);
      }
      assert.ok(
        use.descriptors <= baseline.descriptors,
        `${use.descriptors} descriptors open a second after, ${baseline.descriptors} before`,
      );
      // The 10 000 requests parsed and waiting in line take some tens of MB;
      // answers that each held their file and its bytes took 1.4 GB.
      const grown = use.peakBytes - baseline.peakBytes;
      assert.ok(grown < 128 * 1024 * 1024, `the peak memory grew by ${grown} bytes`);
      assert.equal((await exchange(server.port, 'GET /')).status, 200);
    } finally {
      server.child.kill();
    }
  });

  test('keeps nothing of the requests: 2000 paths of 15 KB leave the heap as it was', async () => {
    v8.setFlagsFromString('--expose-gc');
    const collect = vm.runInNewContext('gc');
    const agent = new http.Agent({keepAlive: true, maxSockets: 8});
    const get = (target) =>
      new Promise((resolve, reject) => {
        http
          .get({host: '127.0.0.1', port, path: target, agent}, (response) => {
            response.resume();
            response.on('end', () => resolve(response.statusCode));
          })
          .on('error', reject);
      });
    const long = '/' + 'x'.repeat(15 * 1024);
    await get(long);
    collect();
    const heapBefore = process.memoryUsage().heapUsed;
    const statuses = new Set();
    for (let batch = 0; batch < 20; ++batch) {
      const targets = Array.from({length: 100}, (_, i) => `${long}${batch * 100 + i}`);
      for (const status of await Promise.all(targets.map(get))) statuses.add(status);
    }
    agent.destroy();
    collect();
    const grown = process.memoryUsage().heapUsed - heapBefore;
    assert.deepEqual([...statuses], [404]);
    assert.ok(grown < 8 * 1024 * 1024, `the heap grew by ${grown} bytes`);
  });

  test('the command: usage, a missing folder and a taken port end it at start, in one line', async () => {
    const file = path.join(dir, 'secret.html');
    const wrong = [];
    for (const [args, code, message] of [
      [[], 2, kUsage],
      [[folder, 'eighty'], 2, kUsage],
      [[folder, '70000'], 2, kUsage],
      [[folder, '8000', 'more'], 2, kUsage],
      [[folder, '0', '--nats', 'http://127.0.0.1:4280'], 2, kUsage],
      [[folder, '0', '--nats'], 2, kUsage],
      [
        [path.join(dir, 'none')],
        1,
        /^lettervloed: cannot serve on 127\.0\.0\.1:8000: no folder .*none\n$/,
      ],
      [[file, '0'], 1, /^lettervloed: cannot serve on 127\.0\.0\.1:0: no folder .*secret\.html\n$/],
      [[folder, String(port)], 1, /^lettervloed: cannot serve on .*EADDRINUSE.*\n$/],
    ]) {
      const got = await runServer(args);
      const said = message instanceof RegExp ? message.test(got.stderr) : got.stderr === message;
      if (got.code !== code || !said) wrong.push(`${args.join(' ')}: ${got.code} ${got.stderr}`);
    }
    assert.deepEqual(wrong, []);
  });

  test('the command serves the folder and says where', async () => {
    const got = await runServer([folder, '0']);
    assert.match(got.stdout, /^Lettervloed: http:\/\/127\.0\.0\.1:\d+\/ \(Ctrl-C ends\)\n$/);
    assert.equal(got.signal, 'SIGTERM');
  });

  test('rejects a missing folder at start', async () => {
    await assert.rejects(serve(path.join(dir, 'none')), /no folder/);
  });
});
