#!/usr/bin/env node
// A BACnet/IP device for the tests, built on @bacnet-js/client (a stack we did not write): it
// answers Who-Is and ReadProperty with the objects of an EDE file, or of N generated analog
// values. Faults can be planted per object. It prints "listening" once its socket is open.
//
//   node peer.js --address 127.0.0.2 [--port 47808] --device 1200 (--ede FILE | --generate N)
//       [--max-apdu 1476] [--missing T:I]... [--tag T:I=TAG]... [--value T:I=NUMBER]...
//       [--no-priority T:I]... [--vendor 260] [--silent]
//
// --max-apdu: an answer that would be longer is refused with Abort segmentation-not-supported,
// as a device that does not segment does. --silent: it hears requests and never answers.

'use strict';

const fs = require('fs');
const bacnet = require('@bacnet-js/client');
const Bacnet = bacnet.default;
const Tag = bacnet.ApplicationTag;

function parseArgs(argv) {
  const o = { port: 47808, maxApdu: 1476, vendor: 260, missing: [], tag: {}, value: {}, noPriority: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => argv[++i];
    if (a === '--address') o.address = next();
    else if (a === '--port') o.port = Number(next());
    else if (a === '--device') o.device = Number(next());
    else if (a === '--ede') o.ede = next();
    else if (a === '--generate') o.generate = Number(next());
    else if (a === '--max-apdu') o.maxApdu = Number(next());
    else if (a === '--vendor') o.vendor = Number(next());
    else if (a === '--missing') o.missing.push(next());
    else if (a === '--no-priority') o.noPriority.push(next());
    else if (a === '--tag') { const [k, v] = next().split('='); o.tag[k] = Number(v); }
    else if (a === '--value') { const [k, v] = next().split('='); o.value[k] = Number(v); }
    else if (a === '--silent') o.silent = true;
    else throw new Error('unknown option ' + a);
  }
  return o;
}

// The data lines of an EDE file: two lines below the "# mandatory" line.
function readEde(path) {
  const lines = fs.readFileSync(path, 'latin1').split(/\r\n|\n|\r/);
  let start = -1;
  lines.forEach((line, i) => {
    const t = line.trim();
    if (t.startsWith('#') && t.slice(1).trim().toLowerCase().startsWith('mandatory')) start = i + 2;
  });
  const objects = [];
  for (let i = start; i >= 0 && i < lines.length; i++) {
    const f = lines[i].split(';').map((s) => s.trim());
    if (f.length < 5 || f[0] === '') continue;
    objects.push({
      name: f[2], type: Number(f[3]), instance: Number(f[4]), description: f[5] || '',
      pv: f[6] || '', settable: (f[9] || '').toUpperCase() === 'Y', unit: f[14] || '',
    });
  }
  return objects;
}

const o = parseArgs(process.argv.slice(2));
let objects;
if (o.generate) {
  objects = [];
  for (let i = 1; i <= o.generate; i++)
    objects.push({ name: 'AV ' + i, type: 2, instance: i, description: 'Value ' + i, pv: String(i / 2), settable: true, unit: '62' });
} else {
  objects = readEde(o.ede).filter((x) => x.type !== 8);
}
const key = (type, instance) => type + ':' + instance;
const byKey = new Map();
for (const x of objects) if (!o.missing.includes(key(x.type, x.instance))) byKey.set(key(x.type, x.instance), x);

// The present value's application tag by object type.
function pvTag(type) {
  if (type <= 2) return Tag.REAL;
  if (type <= 5 || type === 21 || type === 22) return Tag.ENUMERATED;
  if (type === 45) return Tag.SIGNED_INTEGER;
  if (type === 46) return Tag.DOUBLE;
  return Tag.UNSIGNED_INTEGER;
}

// Not shared: the stack asks for SO_REUSEADDR by default, and then a second device on the same
// address binds without a word and takes the first one's requests. Taken, it fails and says so.
const client = new Bacnet({ port: o.port, interface: o.address, broadcastAddress: o.address, apduTimeout: 1000, reuseAddr: false });

const ERROR_OBJECT = 1, ERROR_PROPERTY = 2;
const UNKNOWN_OBJECT = 31, UNKNOWN_PROPERTY = 32, INVALID_ARRAY_INDEX = 42;
const READ_PROPERTY = 12;

function abort(sender, invokeId, reason) {
  const frame = Buffer.from([0x81, 0x0a, 0x00, 0x09, 0x01, 0x00, 0x71, invokeId, reason]);
  client._transport.send(frame, frame.length, sender.address);
}

// The values of a property, or [errorClass, errorCode].
function valuesOf(id, prop, index) {
  if (id.type === 8) {
    if (id.instance !== o.device) return [ERROR_OBJECT, UNKNOWN_OBJECT];
    const list = [{ type: Tag.OBJECTIDENTIFIER, value: { type: 8, instance: o.device } }]
      .concat(objects.map((x) => ({ type: Tag.OBJECTIDENTIFIER, value: { type: x.type, instance: x.instance } })));
    switch (prop) {
      case 76: // object list
        if (index === undefined || index === 0xffffffff) return list;
        if (index === 0) return [{ type: Tag.UNSIGNED_INTEGER, value: list.length }];
        if (index > list.length) return [ERROR_PROPERTY, INVALID_ARRAY_INDEX];
        return [list[index - 1]];
      case 77: return [{ type: Tag.CHARACTER_STRING, value: 'Peer ' + o.device }];
      case 75: return [{ type: Tag.OBJECTIDENTIFIER, value: { type: 8, instance: o.device } }];
      case 79: return [{ type: Tag.ENUMERATED, value: 8 }];
      case 120: return [{ type: Tag.UNSIGNED_INTEGER, value: o.vendor }];
      case 107: return [{ type: Tag.ENUMERATED, value: 3 }];
      case 62: return [{ type: Tag.UNSIGNED_INTEGER, value: o.maxApdu }];
      default: return [ERROR_PROPERTY, UNKNOWN_PROPERTY];
    }
  }
  const x = byKey.get(key(id.type, id.instance));
  if (!x) return [ERROR_OBJECT, UNKNOWN_OBJECT];
  const k = key(x.type, x.instance);
  switch (prop) {
    case 77: return [{ type: Tag.CHARACTER_STRING, value: x.name }];
    case 28: return x.description ? [{ type: Tag.CHARACTER_STRING, value: x.description }] : [ERROR_PROPERTY, UNKNOWN_PROPERTY];
    case 75: return [{ type: Tag.OBJECTIDENTIFIER, value: { type: x.type, instance: x.instance } }];
    case 79: return [{ type: Tag.ENUMERATED, value: x.type }];
    case 117:
      if (x.type > 2 && x.type !== 46) return [ERROR_PROPERTY, UNKNOWN_PROPERTY];
      return [{ type: Tag.ENUMERATED, value: x.unit === '' ? 95 : Number(x.unit) }];
    case 85: {
      const tag = k in o.tag ? o.tag[k] : pvTag(x.type);
      let v = k in o.value ? o.value[k] : Number(x.pv || 0);
      if (tag !== Tag.REAL && tag !== Tag.DOUBLE) v = Math.round(v);
      return [{ type: tag, value: v }];
    }
    case 87: // priority array, only where commandable
      if (!x.settable || o.noPriority.includes(k)) return [ERROR_PROPERTY, UNKNOWN_PROPERTY];
      if (index === 0) return [{ type: Tag.UNSIGNED_INTEGER, value: 16 }];
      if (index !== undefined && index !== 0xffffffff) return index <= 16 ? [{ type: Tag.NULL, value: null }] : [ERROR_PROPERTY, INVALID_ARRAY_INDEX];
      return Array.from({ length: 16 }, () => ({ type: Tag.NULL, value: null }));
    default: return [ERROR_PROPERTY, UNKNOWN_PROPERTY];
  }
}

// A rough size of the answer: what decides whether a non-segmenting device can send it.
function answerSize(values) {
  let n = 16;
  for (const v of values) n += v.type === Tag.CHARACTER_STRING ? 3 + Buffer.byteLength(String(v.value)) : 5;
  return n;
}

client.on('whoIs', (msg) => {
  if (o.silent) return;
  const p = msg.payload || {};
  if (p.lowLimit !== undefined && p.highLimit !== undefined && (o.device < p.lowLimit || o.device > p.highLimit)) return;
  client.iAmResponse(msg.header.sender, o.device, 3, o.vendor);
});

client.on('readProperty', (msg) => {
  if (o.silent) return;
  const sender = msg.header.sender;
  const { objectId, property } = msg.payload;
  const index = property.index;
  const result = valuesOf(objectId, property.id, index);
  if (typeof result[0] === 'number') {
    client.errorResponse(sender, READ_PROPERTY, msg.invokeId, result[0], result[1]);
    return;
  }
  if (answerSize(result) > o.maxApdu) {
    abort(sender, msg.invokeId, 4); // segmentation-not-supported
    return;
  }
  client.readPropertyResponse(sender, msg.invokeId, objectId, property, result);
});

client.on('error', (e) => {
  console.error('peer error: ' + e.message);
  process.exit(3);
});
client.on('listening', () => console.log('listening'));
process.on('SIGTERM', () => { client.close(); process.exit(0); });
