// The static server of ./play --web and of the browser tests: only the
// folder's own files, on 127.0.0.1, whatever the address asks for.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {serve} = require('../../scripts/serve-web.js');

// The status and body for `target` exactly as written, unnormalised.
function get(site, target) {
  const {hostname, port} = new URL(site.url);
  return new Promise((resolve, reject) => {
    http
      .get({hostname, port, path: target}, (response) => {
        let body = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => (body += chunk));
        response.on('end', () => resolve([response.statusCode, body]));
      })
      .on('error', reject);
  });
}

describe('the static server', {timeout: 10000}, () => {
  let dir;
  let site;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-serve-'));
    fs.mkdirSync(path.join(dir, 'site', 'folder.js'), {recursive: true});
    fs.writeFileSync(path.join(dir, 'site', 'index.html'), 'the page');
    fs.writeFileSync(path.join(dir, 'secret.html'), 'outside');
    site = await serve(path.join(dir, 'site'));
  });
  after(async () => {
    if (site) await site.close();
    fs.rmSync(dir, {recursive: true, force: true});
  });

  test('listens on 127.0.0.1 only', () => {
    assert.match(site.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  });

  test('serves the folder and nothing outside it', async () => {
    for (const [target, wanted] of [
      ['/', [200, 'the page']],
      ['/index.html', [200, 'the page']],
      ['/../secret.html', [404, 'not found']],
      ['/..%2fsecret.html', [404, 'not found']],
      ['/%2e%2e%2fsecret.html', [404, 'not found']],
      ['/folder.js', [404, 'not found']],
      ['/missing.js', [404, 'not found']],
      ['/index.html%00', [404, 'not found']],
    ]) {
      assert.deepEqual(await get(site, target), wanted, target);
    }
  });

  test('a broken percent-encoding is not found, and the server goes on', async () => {
    assert.deepEqual(await get(site, '/%'), [404, 'not found']);
    assert.deepEqual(await get(site, '/%e9.html'), [404, 'not found']);
    assert.deepEqual(await get(site, '/'), [200, 'the page']);
  });
});
