// The site's rule for names by contents, written once: a file's name with
// the first 12 hex digits of the SHA-256 of its bytes before its extension
// (lettervloed.3f9a1c2e5b7d.wasm). The hasher gives the names, the server
// lets browsers keep such files for ever, the service worker (which gets the
// pattern inlined as the hasher writes it) keeps them, and the tests find
// them by it.
'use strict';
const crypto = require('node:crypto');
const path = require('node:path');

const kHashDigits = 12;
// The source of a pattern for a hashed name's last segment, without anchors;
// its groups are the plain name's stem and extension.
const kHashedNameSource = `([^/]+)\\.[0-9a-f]{${kHashDigits}}(\\.[^./]+)`;
const kHashedName = new RegExp(`^${kHashedNameSource}$`);

function contentHash(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, kHashDigits);
}

// name.ext as name.<hash of bytes>.ext.
function hashedName(name, bytes) {
  const ext = path.extname(name);
  return `${path.basename(name, ext)}.${contentHash(bytes)}${ext}`;
}

// Whether a file's name (no folder) is one given by its contents.
function isHashedName(name) {
  return kHashedName.test(name);
}

function escapeRegExp(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A pattern for the hashed name that the site gives the plain name `plain`.
function hashedNameOf(plain) {
  const ext = path.extname(plain);
  return new RegExp(
    `^${escapeRegExp(path.basename(plain, ext))}\\.[0-9a-f]{${kHashDigits}}${escapeRegExp(ext)}$`,
  );
}

module.exports = {
  kHashedNameSource,
  contentHash,
  hashedName,
  isHashedName,
  hashedNameOf,
  escapeRegExp,
};
